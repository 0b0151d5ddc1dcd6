// The system's reason for a failed file operation, in Russian.
#pragma once

#include <string>

namespace calc {

// A Russian phrase for the usual errno values; for the rest the number and the
// C library's own text; "ошибка ввода-вывода" for 0.
std::string SystemReason(int error);

} // namespace calc
