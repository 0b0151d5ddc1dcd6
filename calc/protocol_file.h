// The calculation protocol "protokol.txt": Windows-1251, CR LF, written in
// sections as the run goes.
#pragma once

#include "plunge.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace calc {

inline constexpr const char *kProtocolFileName = "protokol.txt";

class ProtocolFile
{
public:
    ProtocolFile() = default;
    ~ProtocolFile(); // closes the file if a run ended early
    ProtocolFile(const ProtocolFile &) = delete;
    ProtocolFile &operator=(const ProtocolFile &) = delete;

    // Creates the file or truncates it; refuses a FIFO or anything else that
    // is neither a regular file nor a character device, without waiting on
    // it. Throws FileError naming the file and the reason.
    void OpenProtocol(const std::filesystem::path &path = kProtocolFileName);
    void WriteProtocolHeader();
    // Texts are the displayed texts of the two lists (UTF-8). Angle B in radians.
    void WriteLosEcho(std::string_view wheelTypeText, std::string_view variantText, std::int32_t Z,
        double B, std::int32_t m, double S);
    // a0 in radians.
    void WriteHobEcho(
        double da0, double z0, double a0, double tau, double ha1, double ca1, std::int32_t i);
    void WriteProtocolResults(const PlungeResult &result);
    // Hands what was written so far to the system; throws FileError if it
    // could not be written (a full disk shows here, not only at closing).
    void FlushProtocol();
    // Closes the file; throws FileError if the last bytes could not be written.
    void CloseProtocol();

private:
    void WriteLine(std::string_view utf8Line); // into the section being built
    void WriteSection();                       // converts and writes it
    [[noreturn]] void ThrowCannotCreate(const std::string &reason) const;
    [[noreturn]] void ThrowCannotWrite() const; // with the reason errno holds
    std::FILE *m_file = nullptr;
    std::string m_name;
    std::string m_section; // UTF-8 lines with CR LF
};

} // namespace calc
