// Windows-1251, the single-byte code page of every file the programs write.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// nullopt when the text holds a character the code page has no byte for, or
// is not valid UTF-8.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view cp1251);

} // namespace calc
