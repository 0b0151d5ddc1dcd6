// The system's reason for a failed file operation, in Russian.
#pragma once

#include <string>

namespace calc {

// A Russian sentence for the usual errno values; the C library's own text for
// the rest; "ошибка ввода-вывода" for 0.
std::string SystemReason(int error);

} // namespace calc
