// The fields a calculation reads its texts from, named by their quantities:
// a run says which one failed, and the window knows which control holds it.
#pragma once

namespace calc {

// The Los calculator reads the first five; the plunge calculator all of them.
enum class InputField
{
    Z,
    B,
    m,
    S,
    variant,
    da0,
    z0,
    a0,
    i,
    tau,
    ha1,
    ca1,
};

} // namespace calc
