// The texts a main window holds for the wheel data and the variant when a
// calculation starts, handed to the calculation in one piece.
#pragma once

#include "los_formulas.h"

#include <string>

namespace calc {

struct WheelTexts
{
    WheelKind kind = WheelKind::Spur; // the selected wheel type
    std::string Z;                    // number of teeth
    std::string B;                    // helix angle, degrees
    std::string m;                    // module
    std::string S;                    // feed
    std::string variant;              // selected item of the wheel kind's variant list
};

} // namespace calc
