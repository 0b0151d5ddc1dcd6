// The calculation protocol "protokol.txt": Windows-1251, CR LF, written in
// sections as the run goes.
#pragma once

#include "file_replacement.h"
#include "plunge.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace calc {

inline constexpr const char *kProtocolFileName = "protokol.txt";

// The protocol replaces the file whole when the run ends (file_replacement.h),
// so a reader (the protocol window, another program in the same folder) sees
// the earlier protocol or the new one, never a part; of two runs at once the
// later to end is kept.
class ProtocolFile
{
public:
    ProtocolFile() = default;
    // A run ended early by an error of the general kind keeps what it wrote,
    // as a whole file; after a write error nothing replaces the earlier one.
    ~ProtocolFile();
    ProtocolFile(const ProtocolFile &) = delete;
    ProtocolFile &operator=(const ProtocolFile &) = delete;

    // Starts a new protocol; refuses what file_replacement.h refuses,
    // without waiting on it. Throws FileError naming the file and the reason.
    void OpenProtocol(const std::filesystem::path &path = kProtocolFileName);
    void WriteProtocolHeader();
    // Texts are the displayed texts of the two lists (UTF-8). Angle B in radians.
    void WriteLosEcho(std::string_view wheelTypeText, std::string_view variantText, std::int32_t Z,
                      double B, std::int32_t m, double S);
    // a0 in radians.
    void WriteHobEcho(double da0, double z0, double a0, double tau, double ha1, double ca1,
                      std::int32_t i);
    void WriteProtocolResults(const PlungeResult &result);
    // Hands what was written so far to the system; throws FileError if it
    // could not be written (a full disk shows here, not only at closing).
    void FlushProtocol();
    // Closes the file and puts it in place; throws FileError if the last
    // bytes could not be written or the file not be put in place.
    void CloseProtocol();

private:
    void WriteLine(std::string_view utf8Line); // into the section being built
    void WriteSection();                       // converts and writes it
    // Hands the bytes gathered to the system; 0 or the errno.
    int WriteOut();
    // Writes out and puts the file in place; 0 or the errno of a failure,
    // after which nothing of the new file is left.
    int Finish();
    [[noreturn]] void ThrowCannotCreate(const std::string &reason) const;
    [[noreturn]] void ThrowCannotWrite(int error);
    FileReplacement m_file;
    std::string m_name;    // as the user names it, for messages
    std::string m_section; // UTF-8 lines with CR LF
    std::string m_written; // Windows-1251 sections not yet handed to the system
};

} // namespace calc
