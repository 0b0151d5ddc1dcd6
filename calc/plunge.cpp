// The plunge computation: the relief amount K' = tan a0 · π · da0 / z0, K as K'
// rounded to a half, dt0 = da0 − 2 m (ha1 + ca1) − 2 τ K, the lead angle
// wt = arcsin (m · i / dt0) and the plunge amount dvr = sin β · cos wt · Los.
// Each in extended precision, left to right, rounded to double when stored.
#include "plunge.h"
#include "extended.h"

#include "errors.h"
#include "fp_guard.h"
#include "number_text.h"

#include <cfenv>
#include <cmath>
#include <string>

namespace calc {

void ComputeRelief(const HobInput &hob, PlungeResult &result)
{
    const long double da0 = Extended(hob.da0);
    const long double z0 = Extended(hob.z0);
    const long double a0 = Extended(hob.a0);
    const long double m = hob.m;
    const long double tau = Extended(hob.tau);
    const long double ha1 = Extended(hob.ha1);
    const long double ca1 = Extended(hob.ca1);

    ClearFpFaults();
    const long double kPrime = std::tan(a0) * (kPi * da0) / z0;
    const volatile double storedKPrime = static_cast<double>(kPrime);
    CheckFpFaults("расчёте падения затылка K'");

    // Int drops the fraction toward zero.
    const long double k = std::trunc(Extended(storedKPrime) / 0.5L + 0.5L) * 0.5L;
    const volatile double storedK = static_cast<double>(k);
    CheckFpFaults("расчёте падения затылка K");

    const long double dt0 = da0 - (ha1 + ca1) * 2.0L * m - 2.0L * tau * Extended(storedK);
    const volatile double storedDt0 = static_cast<double>(dt0);
    CheckFpFaults("расчёте диаметра делительного цилиндра dt0");

    result.KPrime = storedKPrime;
    result.K = storedK;
    result.dt0 = storedDt0;
}

void ComputeLeadAndPlunge(const HobInput &hob, PlungeResult &result)
{
    std::int32_t mi = 0;
    if (__builtin_mul_overflow(hob.m, hob.i, &mi)) {
        throw IntegerOverflowError("Переполнение целого числа при вычислении m · i: модуль m = "
                                   + WholeText(hob.m) + ", число заходов i = " + WholeText(hob.i)
                                   + ".");
    }

    ClearFpFaults();
    const long double x = static_cast<long double>(mi) / Extended(result.dt0);
    // arcsin x as the two-argument arctangent; no value when |x| > 1. The
    // invalid operation is raised here too: Windows' C library returns the
    // square root of a negative number as NaN without raising it.
    const long double radicand = 1.0L - x * x;
    if (radicand < 0) {
        std::feraiseexcept(FE_INVALID);
    }
    const long double wt = std::atan2(x, std::sqrt(radicand));
    const volatile double storedWt = static_cast<double>(wt);
    CheckFpFaults(kLeadAngleStep);

    const long double cosLos = std::cos(Extended(storedWt)) * Extended(result.Los);
    const long double dvr = std::sin(Extended(hob.beta)) * cosLos;
    const volatile double storedDvr = static_cast<double>(dvr);
    CheckFpFaults("расчёте величины врезания dvr");

    result.wt = storedWt;
    result.dvr = storedDvr;
}

} // namespace calc
