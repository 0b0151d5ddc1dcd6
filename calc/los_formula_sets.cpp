// The two Los formula tables: set A of the Los calculator and set B of the
// plunge calculator, side by side. Each formula is written exactly in the order
// of the table it comes from (products and quotients left to right, then the
// sums left to right), in extended precision; Z and m enter as exact integers.
// Where both tables hold the same formula, both rows use the one function.
// Each function is named by its wheel kind and by the first table holding it
// with that table's variants (SpurA12 is set A's spur row 1, 2), so that both
// tables below read against the rows they come from.
#include "extended.h"
#include "los_formulas.h"

#include <cmath>

namespace calc {

namespace {

// L = ln 10 and E4...E7 = e^-4...e^-7, computed at run time in extended
// precision (the volatile keeps the compiler from folding them), and the
// products with them are formed at run time in the order written.
struct LosConstants
{
    long double L, E4, E5, E6, E7, P5;
};

const LosConstants &Constants()
{
    static const LosConstants constants = [] {
        volatile long double ten = 10.0L;
        volatile long double one = 1.0L;
        LosConstants c {};
        c.L = std::log(static_cast<long double>(ten));
        c.E4 = std::exp(-4.0L * one);
        c.E5 = std::exp(-5.0L * one);
        c.E6 = std::exp(-6.0L * one);
        c.E7 = std::exp(-7.0L * one);
        c.P5 = std::exp(c.L * -5.0L); // about 10^-5; set A only
        return c;
    }();
    return constants;
}

// The wheel data as extended values, named as in the tables.
struct Args
{
    explicit Args(const LosInput &in)
        : Z(in.Z)
        , B(Extended(in.B))
        , m(in.m)
        , S(Extended(in.S))
    { }
    long double Z, B, m, S;
};

// ---- Spur wheel ------------------------------------------------------------

// A: 1, 2          B: 1, 2, 11, 22
long double SpurA12(const LosInput &in)
{
    const Args a(in);
    return ((-0.0014L * a.S * a.S + 0.013L * a.S + 0.03L) * a.Z + 0.01L * a.S * a.S + 0.2L * a.S
            + 3.4L)
        * a.m;
}

// A: 3, 4          B: none
long double SpurA34(const LosInput &in)
{
    const LosConstants &c = Constants();
    const Args a(in);
    return ((c.P5 * a.S * a.S + 0.011L * a.S + 0.01L) * a.Z - 0.02L * a.S * a.S + 0.3L * a.S + 3.4L)
        * a.m;
}

// A: 11, 22        B: none (divides by Z)
long double SpurA1122(const LosInput &in)
{
    const Args a(in);
    return (-14.0L / a.Z + 3.86L) * a.m;
}

// A: 33, 44        B: 3, 4, 33, 44
long double SpurA3344(const LosInput &in)
{
    const Args a(in);
    return (a.Z * 0.0014L + 3.23L) * a.m;
}

// ---- Helical wheel ---------------------------------------------------------

// A: 1, 4          B: none
long double HelicalA14(const LosInput &in)
{
    const LosConstants &c = Constants();
    const Args a(in);
    return ((c.L * c.E5 * 7.0L * a.B * a.B - 0.0032L * a.B + 0.0423L) * a.Z + 0.0012L * a.B * a.B
            - 0.044L * a.B + 3.95L)
        * (0.1L * a.S + 0.8L) * a.m;
}

// A: 2, 3          B: 2, 3, 22, 33
long double HelicalA23(const LosInput &in)
{
    const LosConstants &c = Constants();
    const Args a(in);
    return (((c.L * c.E4 * -1.88L * a.S + 0.00215L) * a.B + 0.0071L * a.S + 0.039L) * a.Z
            + (-0.00356L * a.S + 0.155L) * a.B + 0.215L * a.S + 3.34L)
        * a.m;
}

// A: 5, 8          B: 5, 8, 55, 88
long double HelicalA58(const LosInput &in)
{
    const LosConstants &c = Constants();
    const Args a(in);
    return ((c.L * c.E5 * -4.2L * a.B * a.B + 0.0035L * a.B + 0.032L) * a.Z + 0.003L * a.B * a.B
            + 0.05L * a.B + 3.8L)
        * (0.06L * a.S + 0.87L) * a.m;
}

// A: 6, 7          B: none
long double HelicalA67(const LosInput &in)
{
    const LosConstants &c = Constants();
    const Args a(in);
    // Q is kept unrounded; Q * Z * Z is (Q * Z) * Z and is added after 2.98.
    const long double Q = (c.L * c.E6 * 1.36L * a.S - c.L * c.E7 * 2.124L) * a.B
        - c.L * c.E5 * 4.25L * a.S - c.L * c.E5 * 4.47L;
    return ((c.L * c.E4 * -4.11L * a.S - c.L * c.E5 * 4.72L * a.B + 0.0128L * a.S + 0.0125L) * a.Z
            + (0.00269L * a.S + 0.00269L) * a.B + 0.0652L * a.S + 2.98L + Q * a.Z * a.Z)
        * a.m;
}

// A: 11, 44        B: 1, 4, 11, 44
long double HelicalA1144(const LosInput &in)
{
    const LosConstants &c = Constants();
    const Args a(in);
    return ((c.L * c.E5 * -5.0L * a.B * a.B + 0.0045L * a.B - 0.005L) * a.Z + 0.003L * a.B * a.B
            + 0.06L * a.B + 2.8L)
        * a.m;
}

// A: 22, 33        B: none
long double HelicalA2233(const LosInput &in)
{
    const LosConstants &c = Constants();
    const Args a(in);
    // The bracketed difference is formed before it is added.
    return ((c.L * c.E4 * 4.29L * a.S + (c.L * c.E5 * 2.1L * a.S - c.L * c.E5 * 4.09L * a.B)
             + 0.0045L)
                * a.Z
            + (0.00156L * a.S + 0.0115L) * a.B + 0.033L * a.S + 3.122L)
        * a.m;
}

// A: 55, 88        B: none (divides by Z)
long double HelicalA5588(const LosInput &in)
{
    const Args a(in);
    return ((-0.1L * a.B - 12.4L) / a.Z + 0.021L * a.B + 3.73L) * a.m;
}

// A: 66, 77 — the feed S inside the brackets.
long double HelicalA6677(const LosInput &in)
{
    const LosConstants &c = Constants();
    const Args a(in);
    return (((c.L * c.E4 * -1.515L * a.S + 0.00284L) * a.B + 0.0053L * a.S + 0.00234L) * a.Z
            + (-0.011L * a.S + 0.211L) * a.B + 0.17L * a.S + 2.246L)
        * a.m;
}

// B: 6, 7, 66, 77 — the same shape with the module m where set A has S, and
// m first in its products.
long double HelicalB6677(const LosInput &in)
{
    const LosConstants &c = Constants();
    const Args a(in);
    return (((c.L * c.E4 * -1.515L * a.m + 0.00284L) * a.B + a.m * 0.0053L + 0.00234L) * a.Z
            + (a.m * -0.011L + 0.211L) * a.B + a.m * 0.17L + 2.246L)
        * a.m;
}

} // namespace

const LosFormulaSet &LosFormulaSetA()
{
    static const LosFormulaSet set{
        .spur = {
            {{1, 2}, SpurA12},
            {{3, 4}, SpurA34},
            {{11, 22}, SpurA1122},
            {{33, 44}, SpurA3344},
        },
        .helical = {
            {{1, 4}, HelicalA14},
            {{2, 3}, HelicalA23},
            {{5, 8}, HelicalA58},
            {{6, 7}, HelicalA67},
            {{11, 44}, HelicalA1144},
            {{22, 33}, HelicalA2233},
            {{55, 88}, HelicalA5588},
            {{66, 77}, HelicalA6677},
        },
    };
    return set;
}

const LosFormulaSet &LosFormulaSetB()
{
    static const LosFormulaSet set{
        .spur = {
            {{1, 2, 11, 22}, SpurA12},
            {{3, 4, 33, 44}, SpurA3344},
        },
        .helical = {
            {{1, 4, 11, 44}, HelicalA1144},
            {{2, 3, 22, 33}, HelicalA23},
            {{5, 8, 55, 88}, HelicalA58},
            {{6, 7, 66, 77}, HelicalB6677},
        },
    };
    return set;
}

} // namespace calc
