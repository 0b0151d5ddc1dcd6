// A stored double taken into extended arithmetic; written out so that every
// widening is visible (and -Wdouble-promotion stays quiet).
#pragma once

namespace calc {

constexpr long double Extended(double x)
{
    return static_cast<long double>(x);
}

} // namespace calc
