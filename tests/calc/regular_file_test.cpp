// The one open of a user's file, on each system with its own calls: what is
// opened, what is refused and in which words.
#include "calc/regular_file.h"
#include "temp_dir.h"

#include <fstream>
#include <string>

namespace {

#if defined(_WIN32)
constexpr const char *kNullDevice = "NUL";
#else
constexpr const char *kNullDevice = "/dev/null";
#endif

using RegularFile = InTempDir;

TEST_F(RegularFile, OpensRegularFilesAndDevicesAsAskedAndRefusesTheRestInWords)
{
    std::ofstream("five.txt") << "12345";
    std::filesystem::create_directory("folder");
    const std::filesystem::path cyrillic(u8"протокол цеха.txt");
    std::ofstream(cyrillic) << "123";
    struct Case
    {
        std::string name;
        calc::FileUse use;
        bool opened;
        long long size;
        bool device;
        std::string reason;
    };
    const Case cases[] = {
        {"five.txt", calc::FileUse::Read, true, 5, false, ""},
        {"five.txt", calc::FileUse::Write, true, 5, false, ""},
        {cyrillic.string(), calc::FileUse::Read, true, 3, false, ""},
        {"folder", calc::FileUse::Read, false, 0, false, "это папка"},
        {"folder", calc::FileUse::Write, false, 0, false, "это папка"},
        {"missing.txt", calc::FileUse::Read, false, 0, false, "нет такого файла или папки"},
        {"missing.txt", calc::FileUse::Write, false, 0, false, "нет такого файла или папки"},
        {"folder/missing/x.txt", calc::FileUse::Read, false, 0, false,
         "нет такого файла или папки"},
        {kNullDevice, calc::FileUse::Read, false, 0, false, "это не обычный файл"},
        {kNullDevice, calc::FileUse::Write, true, 0, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name + (c.use == calc::FileUse::Read ? " for reading" : " for writing"));
        const calc::OpenedFile file = calc::OpenRegularFile(c.name.c_str(), c.use);
        EXPECT_EQ(file.file.Get() >= 0, c.opened);
        EXPECT_EQ(file.size, c.size);
        EXPECT_EQ(file.device, c.device);
        EXPECT_EQ(file.reason, c.reason);
    }
}

#if defined(_WIN32)
// Wine opens a path of any length, Windows a plain one only up to 260
// characters: over the limit Windows' calls must be given the name with the
// prefix \\?\ in front, resolved first as the plain call would; nothing else
// changes.
TEST_F(RegularFile, AWideNameOverTheOldLimitGetsThePrefixThatLiftsIt)
{
    const std::wstring here = std::filesystem::current_path().wstring();
    const std::string deep(300, 'x');
    const std::wstring wideDeep(300, L'x');
    struct Case
    {
        std::string name;
        std::wstring wide;
    };
    const Case cases[] = {
        {"short.txt", L"short.txt"},
        {"C:\\short\\протокол.txt", L"C:\\short\\протокол.txt"},
        {"C:\\" + deep + "\\..\\" + deep + "/p.txt", L"\\\\?\\C:\\" + wideDeep + L"\\p.txt"},
        {deep + "\\p.txt", L"\\\\?\\" + here + L"\\" + wideDeep + L"\\p.txt"},
        {"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + wideDeep},
        {"\\\\.\\pipe\\" + deep, L"\\\\.\\pipe\\" + wideDeep},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(calc::WideFileName(c.name), c.wide);
    }
}
#endif

} // namespace
