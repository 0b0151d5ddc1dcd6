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

// The protocol is written beside the file under a temporary name and put in
// its place when the run ends, so a reader (the protocol window, another
// program in the same folder) sees the earlier protocol or the new one whole,
// never a part; of two runs at once the later to end is kept. A character
// device (/dev/null) is written as the user asked, and in a folder that takes
// no new file an existing writable protocol is rewritten in place.
class ProtocolFile
{
public:
    ProtocolFile() = default;
    // A run ended early by an error of the general kind keeps what it wrote,
    // as a whole file; after a write error nothing replaces the earlier one.
    ~ProtocolFile();
    ProtocolFile(const ProtocolFile &) = delete;
    ProtocolFile &operator=(const ProtocolFile &) = delete;

    // Starts a new protocol; refuses a folder, a FIFO or anything else that
    // is neither a regular file nor a character device, without waiting on
    // it. Throws FileError naming the file and the reason.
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
    // Closes and, when written under a temporary name, renames it into place;
    // false with errno set on a failure, after which the temporary is gone.
    bool Finish();
    void Abandon(); // closes and removes the temporary file
    [[noreturn]] void ThrowCannotCreate(const std::string &reason) const;
    [[noreturn]] void ThrowCannotWrite(int error);
    std::FILE *m_file = nullptr;
    std::string m_name;      // as the user names it, for messages
    std::string m_final;     // the file the protocol replaces
    std::string m_temporary; // empty when written in place
    std::string m_section;   // UTF-8 lines with CR LF
};

} // namespace calc
