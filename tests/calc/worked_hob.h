// The hob of the worked example, shared by the calculation tests: da0 100,
// z0 12, a0 10 degrees, m 4, tau 0.2, ha1 1, ca1 0.25, one start, helix angle
// 20 degrees.
#pragma once

#include "calc/number_text.h"
#include "calc/plunge.h"

namespace calc_test {

inline double Radians(double degrees)
{
    return static_cast<double>(calc::DegreesToRadians(degrees));
}

inline calc::HobInput WorkedHob()
{
    calc::HobInput hob;
    hob.da0 = 100;
    hob.z0 = 12;
    hob.a0 = Radians(10);
    hob.m = 4;
    hob.tau = 0.2;
    hob.ha1 = 1;
    hob.ca1 = 0.25;
    hob.i = 1;
    hob.beta = Radians(20);
    return hob;
}

} // namespace calc_test
