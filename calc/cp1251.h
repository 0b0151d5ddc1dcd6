// Windows-1251, the single-byte code page of every file the programs write.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

// nullopt when the text holds a character the code page has no byte for, or
// is not valid UTF-8.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view cp1251);

// The first character of a UTF-8 text the code page has no byte for: where
// it starts and what it is (U+FFFD for bytes that are not UTF-8).
struct Cp1251Gap
{
    std::size_t offset;
    char32_t character;
};
std::optional<Cp1251Gap> FirstCp1251Gap(std::string_view utf8);

// The name of one character for a message, UTF-8: «∑» (U+2211), or for a
// control character its name, e.g. "возврат каретки CR (U+000D)".
std::string CharacterName(char32_t character);

// "символ «∑» (U+2211) нельзя записать в кодировке Windows-1251".
std::string Cp1251GapText(char32_t character);

} // namespace calc
