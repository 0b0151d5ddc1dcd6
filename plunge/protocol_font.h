// The protocol window's font: its text is laid out, shown and printed in it
// (the printout at the same size in points, protocol_printing.h).
#pragma once

#include <QFont>

namespace plunge {

inline constexpr int kProtocolFontPixels = 13;

// Courier New at kProtocolFontPixels, a monospace face where it is missing.
QFont ProtocolFont();

} // namespace plunge
