// The plunge computation: relief amount, pitch diameter, lead angle and the
// rational plunge amount.
#pragma once

#include <cstdint>

namespace calc {

// The step named by the floating-point message of an arcsine with no value
// (FloatingPointMessage), which the help quotes.
inline constexpr const char *kLeadAngleStep
    = "расчёте угла подъёма винтовой линии wt (arcsin (m · i / dt0))";

// Hob data of one run. Angles in radians; beta is 0 for a spur wheel.
struct HobInput
{
    double da0 = 0;
    double z0 = 0;
    double a0 = 0;
    std::int32_t m = 0;
    double tau = 0;
    double ha1 = 0;
    double ca1 = 0;
    std::int32_t i = 0;
    double beta = 0;
};

// wt in radians.
struct PlungeResult
{
    double Los = 0;
    double KPrime = 0;
    double K = 0;
    double dt0 = 0;
    double wt = 0;
    double dvr = 0;
};

// The relief amount K' and K (K' rounded to a half) and the pitch diameter dt0:
// need only the hob data. Throws FloatingPointError.
void ComputeRelief(const HobInput &hob, PlungeResult &result);

// The lead angle wt and the plunge amount dvr: need result.Los and result.dt0.
// The lead angle uses m * i (module times number of starts). Throws
// IntegerOverflowError, FloatingPointError (also when the arcsine has no value).
void ComputeLeadAndPlunge(const HobInput &hob, PlungeResult &result);

} // namespace calc
