// The whole plunge run, driven through its window interface in a temporary
// directory; the protocol is compared byte for byte.
#include "calc/cp1251.h"
#include "calc/errors.h"
#include "calc/plunge_run.h"
#include "calc/regular_file.h"
#include "temp_dir.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

using calc::PlungeTexts;

namespace {

const std::string kBadInput = "message: Ошибка в исходных данных!";

// One field of the window's texts.
using Field = std::string PlungeTexts::*;

// The names the fake window records a focused field by.
std::string FieldName(calc::InputField field)
{
    using enum calc::InputField;
    switch (field) {
    case Z:
        return "Z";
    case B:
        return "B";
    case m:
        return "m";
    case S:
        return "S";
    case variant:
        return "variant";
    case da0:
        return "da0";
    case z0:
        return "z0";
    case a0:
        return "a0";
    case i:
        return "i";
    case tau:
        return "tau";
    case ha1:
        return "ha1";
    case ca1:
        return "ca1";
    }
    return "?";
}

// The worked example: helical wheel, variant 2.
PlungeTexts WorkedTexts()
{
    PlungeTexts texts;
    texts.kind = calc::WheelKind::Helical;
    texts.wheelType = "Косозубое колесо";
    texts.variant = "2";
    texts.da0 = "100";
    texts.z0 = "12";
    texts.a0 = "10";
    texts.m = "4";
    texts.tau = "0,2";
    texts.ha1 = "1";
    texts.ca1 = "0,25";
    texts.i = "1";
    texts.Z = "40";
    texts.B = "20";
    texts.S = "2";
    return texts;
}

// The window's texts, and its effects recorded in the order the run makes them.
class FakePlungeWindow : public calc::PlungeWindow
{
public:
    PlungeTexts texts = WorkedTexts();
    std::vector<std::string> events;

    void SetProtocolButtonEnabled(bool enabled) override
    {
        events.push_back(enabled ? "button on" : "button off");
    }
    void SetResultText(const std::string &text) override { events.push_back("result: " + text); }
    void ShowMessage(const std::string &text) override { events.push_back("message: " + text); }
    void FocusField(calc::InputField field) override
    {
        events.push_back("focus " + FieldName(field));
    }

    void Run() { calc::CalcAllRun(texts, *this, ","); }

    void MakeSpur()
    {
        texts.kind = calc::WheelKind::Spur;
        texts.wheelType = "Прямозубое колесо";
        texts.variant = "1";
        texts.B = "не читается"; // a spur run never reads the angle
    }
};

using Events = std::vector<std::string>;

class PlungeRun : public InTempDir
{
protected:
    static std::string WorkedProtocol()
    {
        return ReadBytes(CALC_TEST_DATA "/worked_example_protokol.txt");
    }

    // The protocol as UTF-8 lines, CR LF checked on every line.
    static std::vector<std::string> ProtocolLines()
    {
        const std::string bytes = ReadBytes("protokol.txt");
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            lines.push_back(calc::Cp1251ToUtf8(bytes.substr(start, end - start)));
        }
        EXPECT_EQ(start, bytes.size()) << "the last line does not end with CR LF";
        return lines;
    }

    // The first n lines of the worked example's protocol, as bytes.
    static std::string WorkedProtocolLines(std::size_t n)
    {
        const std::string bytes = WorkedProtocol();
        std::size_t end = 0;
        for (std::size_t k = 0; k < n; ++k) {
            end = bytes.find("\r\n", end) + 2;
        }
        return bytes.substr(0, end);
    }

    static void WriteOldProtocol() { std::ofstream("protokol.txt") << "earlier run"; }
};

TEST_F(PlungeRun, WorkedExampleShowsThePlungeAndWritesTheProtocolByteForByte)
{
    WriteOldProtocol();
    FakePlungeWindow window;
    window.Run();
    EXPECT_EQ(window.events, (Events {"button off", "result: 5,146", "button on"}));
    EXPECT_EQ(ReadBytes("protokol.txt"), WorkedProtocol());
}

TEST_F(PlungeRun, SpurWheelHasNoPlungeAndAFullProtocol)
{
    struct Case
    {
        const char *teeth, *module, *feed;
        const char *losLine, *dvrLine;
    };
    const Case cases[] = {
        {"40", "4", "2", "фрезы Los: 23.424 мм", "Величина врезания dvr: 0.000 мм"},
        // A negative Los keeps its sign, and the plunge, Los times the tangent
        // of a zero angle, is a negative zero: the protocol writes its minus,
        // the label does not.
        {"40", "4", "-10", "фрезы Los: -28.800 мм", "Величина врезания dvr: -0.000 мм"},
        {"100", "2", "-10", "фрезы Los: -43.200 мм", "Величина врезания dvr: -0.000 мм"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.teeth) + " " + c.module + " " + c.feed);
        FakePlungeWindow window;
        window.MakeSpur();
        window.texts.Z = c.teeth;
        window.texts.m = c.module;
        window.texts.S = c.feed;
        window.Run();
        EXPECT_EQ(window.events, (Events {"button off", "result: 0,000", "button on"}));
        const std::vector<std::string> lines = ProtocolLines();
        ASSERT_EQ(lines.size(), 31u);
        EXPECT_EQ(lines[3], "Вид обрабатываемого колеса: Прямозубое колесо");
        EXPECT_EQ(lines[4], "Номер варианта: 1");
        EXPECT_EQ(lines[6], "Угол наклона зубьев B: 0.0 градус");
        EXPECT_EQ(lines[23], c.losLine);
        EXPECT_EQ(lines[29], c.dvrLine);
    }
}

TEST_F(PlungeRun, ATypedNegativeZeroIsEchoedWithItsMinus)
{
    struct Case
    {
        Field field;
        std::size_t line;
        const char *text;
    };
    const Case cases[] = {
        {&PlungeTexts::B, 6, "Угол наклона зубьев B: -0.0 градус"},
        {&PlungeTexts::S, 8, "Величина подачи S: -0.0 мм/об"},
        {&PlungeTexts::a0, 11, "Задний угол зубьев ЧМФ a0: -0.0 градус"},
        {&PlungeTexts::tau, 13, "зубьев ЧМФ tau: -0.00"},
        {&PlungeTexts::ha1, 14, "Коэффициент высоты головки зуба колеса ha1: -0.00"},
        {&PlungeTexts::ca1, 15, "Коэффициент радиального зазора ca1: -0.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        FakePlungeWindow window;
        window.texts.*c.field = "-0";
        window.Run();
        const std::vector<std::string> lines = ProtocolLines();
        ASSERT_EQ(lines.size(), 31u);
        EXPECT_EQ(lines[c.line], c.text);
    }
}

TEST_F(PlungeRun, ChecksBeforeTheProtocolLeaveAnEarlierProtocolAlone)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<Field, std::string>> changes;
        std::string message;
        std::vector<std::string> after = {};
    };
    const Case cases[] = {
        {"da0 not whole", {{&PlungeTexts::da0, "100,5"}}, kBadInput, {"focus da0"}},
        {"module not whole", {{&PlungeTexts::m, "2,5"}}, kBadInput, {"focus m"}},
        {"empty i", {{&PlungeTexts::i, ""}}, kBadInput, {"focus i"}},
        {"angle with a point", {{&PlungeTexts::B, "20.5"}}, kBadInput, {"focus B"}},
        {"no gashes",
         {{&PlungeTexts::z0, "0"}},
         "message: Число стружечных канавок не должно равняться 0!"},
        {"negative gashes",
         {{&PlungeTexts::z0, "-3"}},
         "message: Число стружечных канавок не должно равняться 0!"},
        {"dt0 = 0",
         {{&PlungeTexts::da0, "10"},
          {&PlungeTexts::m, "1"},
          {&PlungeTexts::ha1, "1"},
          {&PlungeTexts::ca1, "4"},
          {&PlungeTexts::a0, "0"}},
         "message: Расчет невыполним: диаметр делительного цилиндра равен 0!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteOldProtocol();
        FakePlungeWindow window;
        for (const auto &[field, text] : c.changes) {
            window.texts.*field = text;
        }
        window.Run();
        Events expected = {"button off", c.message};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(window.events, expected);
        EXPECT_EQ(ReadBytes("protokol.txt"), "earlier run");
    }
}

TEST_F(PlungeRun, ABadWheelFieldGivesBothMessagesAndTheThreeHeaderLines)
{
    for (const Field field : {Field {&PlungeTexts::Z}, Field {&PlungeTexts::S}}) {
        WriteOldProtocol();
        FakePlungeWindow window;
        window.texts.*field = "abc";
        window.Run();
        EXPECT_EQ(window.events,
                  (Events {"button off", kBadInput, "message: Ошибка при выполнении расчета Los!",
                           field == &PlungeTexts::Z ? "focus Z" : "focus S"}));
        EXPECT_EQ(ReadBytes("protokol.txt"), WorkedProtocolLines(3));
        EXPECT_EQ(ProtocolLines().size(), 3u);
    }
}

// Whichever field holds a text that is no number, the window is told to take
// the user there once the run's messages are shown, and nothing after that.
TEST_F(PlungeRun, TheFieldThatIsNoNumberIsFocusedAfterTheMessages)
{
    const std::string losFailed = "message: Ошибка при выполнении расчета Los!";
    struct Case
    {
        Field field;
        const char *text;
        Events events;
    };
    const Case cases[] = {
        {&PlungeTexts::Z, "4O", {"button off", kBadInput, losFailed, "focus Z"}},
        {&PlungeTexts::B, "20.5", {"button off", kBadInput, "focus B"}},
        {&PlungeTexts::m, "2,5", {"button off", kBadInput, "focus m"}},
        {&PlungeTexts::S, "2 x", {"button off", kBadInput, losFailed, "focus S"}},
        {&PlungeTexts::variant, "II", {"button off", kBadInput, losFailed, "focus variant"}},
        {&PlungeTexts::da0, "100 ", {"button off", kBadInput, "focus da0"}},
        {&PlungeTexts::z0, "", {"button off", kBadInput, "focus z0"}},
        {&PlungeTexts::a0, "10°", {"button off", kBadInput, "focus a0"}},
        {&PlungeTexts::i, "99999999999", {"button off", kBadInput, "focus i"}},
        {&PlungeTexts::tau, "0.2", {"button off", kBadInput, "focus tau"}},
        {&PlungeTexts::ha1, "один", {"button off", kBadInput, "focus ha1"}},
        {&PlungeTexts::ca1, "0,,25", {"button off", kBadInput, "focus ca1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.events.back());
        FakePlungeWindow window;
        window.texts.*c.field = c.text;
        window.Run();
        EXPECT_EQ(window.events, c.events);
    }
    // Two bad fields: the first one read is the one shown.
    FakePlungeWindow window;
    window.texts.ca1 = "x";
    window.texts.da0 = "x";
    window.Run();
    EXPECT_EQ(window.events, (Events {"button off", kBadInput, "focus da0"}));
}

TEST_F(PlungeRun, AnArcsineWithoutValueEndsTheRunAndTheNextRunReplacesTheProtocol)
{
    FakePlungeWindow window;
    window.texts.i = "30"; // m * i = 120 > dt0
    EXPECT_THROW(window.Run(), calc::FloatingPointError);
    EXPECT_EQ(window.events, (Events {"button off"}));
    // What was written up to the failure stays: the echo of the hob data ends it.
    EXPECT_TRUE(ReadBytes("protokol.txt").starts_with(WorkedProtocolLines(16)));
    const std::vector<std::string> lines = ProtocolLines();
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[16], "Число заходов зубьев ЧМФ i: 30 шт.");

    FakePlungeWindow next;
    next.Run();
    EXPECT_EQ(ReadBytes("protokol.txt"), WorkedProtocol());
}

TEST_F(PlungeRun, AnIntegerOverflowInModuleTimesStartsIsAnError)
{
    FakePlungeWindow window;
    window.texts.m = "65536";
    window.texts.i = "32768";
    EXPECT_THROW(window.Run(), calc::IntegerOverflowError);
    EXPECT_EQ(window.events, (Events {"button off"}));
}

TEST_F(PlungeRun, AValueBeyondTheDoubleRangeIsAnOverflow)
{
    FakePlungeWindow window;
    window.texts.tau = "1e400"; // extended holds it, a double does not
    EXPECT_THROW(window.Run(), calc::FloatingPointError);
    EXPECT_EQ(window.events, (Events {"button off"}));
}

std::string FileErrorText(FakePlungeWindow &window)
{
    try {
        window.Run();
    } catch (const calc::FileError &error) {
        return error.what();
    }
    return "no FileError";
}

TEST_F(PlungeRun, AProtocolThatCannotBeCreatedIsAFileErrorNamingIt)
{
    std::filesystem::create_directory("protokol.txt");
    FakePlungeWindow window;
    const std::string text = FileErrorText(window);
    EXPECT_NE(text.find("«protokol.txt»"), std::string::npos) << text;
    EXPECT_NE(text.find("это папка"), std::string::npos) << text;
    EXPECT_EQ(window.events, (Events {"button off"}));
}

// A protocol in a folder whose name is Cyrillic, named as a user types it.
TEST_F(PlungeRun, AProtocolInACyrillicFolderIsWrittenThere)
{
    const std::filesystem::path folder(u8"Протоколы цеха");
    std::filesystem::create_directory(folder);
    FakePlungeWindow window;
    calc::CalcAllRun(window.texts, window, ",", folder / "protokol.txt");
    EXPECT_EQ(window.events, (Events {"button off", "result: 5,146", "button on"}));
    EXPECT_EQ(ReadBytes(folder / "protokol.txt"), WorkedProtocol());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

#if defined(_WIN32)
// Another program holding the protocol open: one that lets nobody else write
// it (as an editor or a spreadsheet may) stops the run at the open, a reader
// that opened it the C library's way (which forbids deleting or replacing it)
// at the replace. Either way the run names the reason, the earlier protocol
// stays whole with nothing beside it, and once it is closed the next run
// writes the protocol.
TEST_F(PlungeRun, AProtocolHeldByAnotherProgramIsRefusedAndKept)
{
    struct Case
    {
        const char *name;
        DWORD sharing;
        const char *text;
        Events events;
    };
    const Case cases[] = {
        {"no writer",
         FILE_SHARE_READ,
         "Не удалось создать файл протокола «protokol.txt»: файл открыт другой программой.",
         {"button off"}},
        {"no replace",
         FILE_SHARE_READ | FILE_SHARE_WRITE,
         "Не удалось записать файл протокола «protokol.txt»: файл открыт другой программой.",
         // The result is shown; the protocol is not offered as this run's.
         {"button off", "result: 5,146", "button on", "button off"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteOldProtocol();
        const HANDLE held = ::CreateFileW(L"protokol.txt", GENERIC_READ, c.sharing, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        FakePlungeWindow window;
        EXPECT_EQ(FileErrorText(window), c.text);
        EXPECT_EQ(window.events, c.events);
        ::CloseHandle(held);
        EXPECT_EQ(ReadBytes("protokol.txt"), "earlier run");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                                std::filesystem::directory_iterator()),
                  1);

        FakePlungeWindow next;
        next.Run();
        EXPECT_EQ(ReadBytes("protokol.txt"), WorkedProtocol());
    }
}

// A named pipe as the protocol, its server waiting for a writer: the run
// refuses it at once and writes nothing into it.
TEST_F(PlungeRun, ANamedPipeAsTheProtocolIsRefusedWithoutWaiting)
{
    const std::string name
        = "\\\\.\\pipe\\tavrel-protocol-" + std::to_string(::GetCurrentProcessId());
    const HANDLE server = ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND,
                                             PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    FakePlungeWindow window;
    std::string text = "no FileError";
    try {
        calc::CalcAllRun(window.texts, window, ",", name);
    } catch (const calc::FileError &error) {
        text = error.what();
    }
    EXPECT_EQ(text, "Не удалось создать файл протокола «" + name + "»: это не обычный файл.");
    EXPECT_EQ(window.events, (Events {"button off"}));
    DWORD waiting = 0;
    ::PeekNamedPipe(server, nullptr, 0, nullptr, &waiting, nullptr);
    EXPECT_EQ(waiting, 0u) << "something was written into the pipe";
    ::CloseHandle(server);
}

// The null device is written as the user asked, and no file is made.
TEST_F(PlungeRun, AProtocolOnTheNullDeviceIsWrittenThere)
{
    FakePlungeWindow window;
    calc::CalcAllRun(window.texts, window, ",", "NUL");
    EXPECT_EQ(window.events, (Events {"button off", "result: 5,146", "button on"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              0);
}

// A name Windows keeps for a device, in a folder or with an extension, is
// refused in words saying so, and nothing is written; a name that only looks
// like one is an ordinary file.
TEST_F(PlungeRun, AProtocolUnderADeviceNameIsRefusedAndOneLikeItWritten)
{
    std::filesystem::create_directory("folder");
    struct Case
    {
        std::string name;
        std::string device; // empty: an ordinary file
    };
    const Case cases[] = {
        {"lpt1.txt", "LPT1"},         {"folder\\CON", "CON"}, {"folder/Com9.log", "COM9"},
        {"aux .protokol.txt", "AUX"}, {"nUl.txt", "NUL"},     {"com10.txt", ""},
        {"console.txt", ""},          {"lpt.txt", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakePlungeWindow window;
        if (c.device.empty()) {
            calc::CalcAllRun(window.texts, window, ",", c.name);
            EXPECT_EQ(window.events, (Events {"button off", "result: 5,146", "button on"}));
            EXPECT_EQ(ReadBytes(c.name), WorkedProtocol());
            continue;
        }
        std::string text = "no FileError";
        try {
            calc::CalcAllRun(window.texts, window, ",", c.name);
        } catch (const calc::FileError &error) {
            text = error.what();
        }
        EXPECT_EQ(text,
                  "Не удалось создать файл протокола «" + c.name + "»: имя «" + c.device
                      + "» зарезервировано системой Windows для устройства.");
        EXPECT_EQ(window.events, (Events {"button off"}));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("folder"),
                            std::filesystem::directory_iterator()),
              0);
}

// A folder whose full path is longer than Windows' old limit of 260
// characters takes the protocol, replaced there by the next run and read back.
TEST_F(PlungeRun, AProtocolInAFolderOfAPathOver260CharactersIsWrittenAndReadBack)
{
    std::wstring folder = std::filesystem::current_path().wstring();
    for (int level = 0; level < 5; ++level) {
        folder += L"\\" + std::wstring(60, static_cast<wchar_t>(L'а' + level));
        ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr)) << level;
    }
    ASSERT_GT(folder.size(), 300u);
    const std::filesystem::path protocol = std::filesystem::path(folder) / "protokol.txt";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        FakePlungeWindow window;
        calc::CalcAllRun(window.texts, window, ",", protocol);
        EXPECT_EQ(window.events, (Events {"button off", "result: 5,146", "button on"}));
        const calc::OpenedFile read
            = calc::OpenRegularFile(protocol.string().c_str(), calc::FileUse::Read);
        ASSERT_GE(read.file.Get(), 0) << read.reason;
        std::string bytes(static_cast<std::size_t>(read.size), '\0');
        EXPECT_EQ(calc::ReadFileAt(read.file.Get(), bytes.data(), bytes.size(), 0),
                  static_cast<long long>(bytes.size()));
        EXPECT_EQ(bytes, WorkedProtocol());
    }
    // Nothing but the protocol is left there; the folders go with \\?\ too.
    ASSERT_TRUE(::DeleteFileW((L"\\\\?\\" + protocol.wstring()).c_str()));
    for (int level = 0; level < 5; ++level) {
        ASSERT_TRUE(::RemoveDirectoryW((L"\\\\?\\" + folder).c_str()));
        folder.resize(folder.rfind(L'\\'));
    }
}
#else
// Full devices, FIFOs, links, rights, other users and other processes are
// made with POSIX calls.
TEST_F(PlungeRun, AProtocolThatCannotBeWrittenIsAFileErrorAndTheNextRunSucceeds)
{
    std::filesystem::create_symlink("/dev/full", "protokol.txt");
    FakePlungeWindow window;
    const std::string text = FileErrorText(window);
    EXPECT_NE(text.find("Не удалось записать файл протокола «protokol.txt»"), std::string::npos)
        << text;
    EXPECT_NE(text.find("на диске нет места"), std::string::npos) << text;
    // The run fails before the result is shown and the protocol is offered.
    EXPECT_EQ(window.events, (Events {"button off"}));

    std::filesystem::remove("protokol.txt");
    FakePlungeWindow next;
    next.Run();
    EXPECT_EQ(ReadBytes("protokol.txt"), WorkedProtocol());
}

// A FIFO named like the protocol, with nobody reading it and with a reader
// waiting: the run refuses it at once and leaves it as it is.
TEST_F(PlungeRun, AFifoNamedLikeTheProtocolIsRefusedWithoutWaiting)
{
    for (const bool withReader : {false, true}) {
        SCOPED_TRACE(withReader ? "with a reader" : "without a reader");
        ASSERT_EQ(::mkfifo("protokol.txt", 0644), 0);
        const int reader = withReader ? ::open("protokol.txt", O_RDONLY | O_NONBLOCK) : -1;
        FakePlungeWindow window;
        EXPECT_EQ(FileErrorText(window),
                  "Не удалось создать файл протокола «protokol.txt»: это не обычный файл.");
        EXPECT_EQ(window.events, (Events {"button off"}));
        if (reader >= 0) {
            char byte;
            EXPECT_EQ(::read(reader, &byte, 1), 0) << "something was written into the FIFO";
            ::close(reader);
        }
        EXPECT_TRUE(std::filesystem::is_fifo("protokol.txt"));
        std::filesystem::remove("protokol.txt");
    }
}

#endif

TEST_F(PlungeRun, AWheelTypeTextOutsideTheCodePageIsAnEncodingError)
{
    FakePlungeWindow window;
    window.texts.wheelType = "歯車";
    try {
        window.Run();
        ADD_FAILURE() << "no EncodingError";
    } catch (const calc::EncodingError &error) {
        EXPECT_NE(std::string(error.what()).find("«Вид обрабатываемого колеса: 歯車»"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(ProtocolLines().size(), 3u);
}

#if !defined(_WIN32)
std::string PlungeRunBytes(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The protocol after the worked example's run and after one with two starts:
// two whole protocols of the same length that differ in a few lines.
std::pair<std::string, std::string> TwoProtocols()
{
    FakePlungeWindow one;
    one.Run();
    std::string first = PlungeRunBytes("protokol.txt");
    FakePlungeWindow two;
    two.texts.i = "2";
    two.Run();
    return {std::move(first), PlungeRunBytes("protokol.txt")};
}

// The files of the current folder but the named one.
std::vector<std::string> OtherFiles(const std::string &kept)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename() != kept)
            names.push_back(entry.path().filename().string());
    return names;
}

// Two plunge calculators in one folder, each running again and again, and a
// third process reading the protocol meanwhile: every read is one whole
// protocol, the earlier one or either run's, never an empty or a mixed file.
TEST_F(PlungeRun, TwoProgramsRunningAtOnceLeaveAndShowOnlyWholeProtocols)
{
    const auto [first, second] = TwoProtocols();
    ASSERT_NE(first, second);
    WriteOldProtocol();

    constexpr int kRuns = 400;
    std::vector<pid_t> writers;
    for (const std::string &starts : {std::string("1"), std::string("2")}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 0;
            try {
                for (int run = 0; run < kRuns; ++run) {
                    FakePlungeWindow window;
                    window.texts.i = starts;
                    window.Run();
                }
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        writers.push_back(pid);
    }

    int reads = 0, old = 0;
    std::vector<std::string> torn;
    for (std::size_t running = writers.size(); running > 0;) {
        const std::string bytes = ReadBytes("protokol.txt");
        ++reads;
        if (bytes == "earlier run")
            ++old;
        else if (bytes != first && bytes != second && torn.size() < 3)
            torn.push_back(bytes);
        running = 0;
        for (pid_t &pid : writers) {
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                pid = 0;
            }
            running += pid > 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(torn, std::vector<std::string> {}) << "of " << reads << " reads";
    EXPECT_GT(reads - old, 10) << "the reader met too few runs to tell";
    const std::string last = ReadBytes("protokol.txt");
    EXPECT_TRUE(last == first || last == second);
    EXPECT_EQ(OtherFiles("protokol.txt"), std::vector<std::string> {});
}

// A new protocol has the rights the umask leaves any created file; one that
// replaces an earlier protocol keeps that file's rights.
TEST_F(PlungeRun, TheProtocolKeepsTheRightsAFileWouldHave)
{
    struct Case
    {
        const char *name;
        mode_t umask;
        int earlier; // the earlier protocol's rights, -1 for none
        mode_t expected;
    };
    const Case cases[] = {
        {"new, umask 022", 022, -1, 0644},
        {"new, umask 077", 077, -1, 0600},
        {"new, umask 0", 0, -1, 0666},
        {"earlier 0600, umask 0", 0, 0600, 0600},
        {"earlier 0664, umask 077", 077, 0664, 0664},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("protokol.txt");
        if (c.earlier >= 0) {
            WriteOldProtocol();
            ASSERT_EQ(::chmod("protokol.txt", mode_t(c.earlier)), 0);
        }
        const mode_t previous = ::umask(c.umask);
        FakePlungeWindow window;
        window.Run();
        ::umask(previous);
        struct stat info = {};
        ASSERT_EQ(::stat("protokol.txt", &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected);
        EXPECT_EQ(ReadBytes("protokol.txt"), WorkedProtocol());
    }
}

// A protocol name that is a symbolic link stays one: the file it names is
// replaced, and made when it does not exist yet.
TEST_F(PlungeRun, AProtocolNamedByALinkIsWrittenToTheFileItNames)
{
    std::filesystem::create_directory("kept");
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "the file exists" : "a dangling link");
        std::filesystem::remove("kept/real.txt");
        std::filesystem::remove("protokol.txt");
        if (targetExists)
            std::ofstream("kept/real.txt") << "earlier run";
        std::filesystem::create_symlink("kept/real.txt", "protokol.txt");
        FakePlungeWindow window;
        window.Run();
        EXPECT_TRUE(std::filesystem::is_symlink("protokol.txt"));
        EXPECT_EQ(ReadBytes("kept/real.txt"), WorkedProtocol());
        EXPECT_EQ(OtherFiles("protokol.txt"), std::vector<std::string> {"kept"});
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("kept"),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// A run on a full disk fails before the result is shown, and the earlier
// protocol is still there whole, with no temporary file left beside it.
TEST_F(PlungeRun, ARunOnAFullDiskKeepsTheEarlierProtocolWhole)
{
    SmallDisk disk("disk", 64 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a small disk needs root";
    std::ofstream("disk/protokol.txt") << "earlier run";
    ASSERT_TRUE(disk.Fill(0));
    FakePlungeWindow window;
    try {
        calc::CalcAllRun(window.texts, window, ",", "disk/protokol.txt");
        ADD_FAILURE() << "no FileError";
    } catch (const calc::FileError &error) {
        EXPECT_EQ(std::string(error.what()),
                  "Не удалось записать файл протокола «disk/protokol.txt»: на диске нет места.");
    }
    EXPECT_EQ(window.events, (Events {"button off"}));
    EXPECT_EQ(ReadBytes("disk/protokol.txt"), "earlier run");
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator("disk"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> {"filler", "protokol.txt"}));
}

// Runs the calculation as the user `uid` in a process of its own; "ok" or
// the message it ended with.
std::string RunAsUser(uid_t uid)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "no fork";
    if (pid == 0) {
        std::string outcome = "ok";
        if (::setgid(uid) != 0 || ::setuid(uid) != 0) {
            outcome = "no user change";
        } else {
            FakePlungeWindow window;
            try {
                window.Run();
            } catch (const std::exception &error) {
                outcome = error.what();
            }
        }
        [[maybe_unused]] const ssize_t written = ::write(ends[1], outcome.data(), outcome.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string outcome;
    char buffer[512];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        outcome.append(buffer, std::size_t(got));
    ::close(ends[0]);
    ::waitpid(pid, nullptr, 0);
    return outcome;
}

// A user who may change the protocol but not add files to its folder: the
// protocol is rewritten in place, as before; without one there is nothing to
// rewrite and the run names the missing right. Run as that user in a process
// of its own.
TEST_F(PlungeRun, AFolderThatTakesNoNewFileStillLetsTheProtocolBeRewritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing to another user needs root";
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chmod(".", 0755), 0);
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "an earlier protocol" : "no protocol");
        std::filesystem::remove("protokol.txt");
        ino_t inode = 0;
        if (exists) {
            WriteOldProtocol();
            ASSERT_EQ(::chown("protokol.txt", kNobody, kNobody), 0);
            struct stat info = {};
            ASSERT_EQ(::stat("protokol.txt", &info), 0);
            inode = info.st_ino;
        }
        const std::string outcome = RunAsUser(kNobody);
        if (exists) {
            EXPECT_EQ(outcome, "ok");
            EXPECT_EQ(ReadBytes("protokol.txt"), WorkedProtocol());
            struct stat info = {};
            ASSERT_EQ(::stat("protokol.txt", &info), 0);
            EXPECT_EQ(info.st_ino, inode);
        } else {
            EXPECT_EQ(outcome,
                      "Не удалось создать файл протокола «protokol.txt»: нет прав доступа.");
            EXPECT_FALSE(std::filesystem::exists("protokol.txt"));
        }
        EXPECT_EQ(OtherFiles("protokol.txt"), std::vector<std::string> {});
    }
}

// A folder all users share, with the sticky bit (as the system's temporary
// folder): another user's protocol that this user may write cannot be
// renamed over, so it is rewritten in place, and no temporary file is left.
TEST_F(PlungeRun, AnotherUsersProtocolInASharedStickyFolderIsRewrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing to another user needs root";
    constexpr uid_t kOwner = 65533;
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chmod(".", 0755), 0);
    ASSERT_EQ(::mkdir("shared", 0755), 0);
    ASSERT_EQ(::chmod("shared", 01777), 0);
    ASSERT_EQ(::chown("shared", kOwner, kOwner), 0);
    ASSERT_EQ(::chdir("shared"), 0);
    WriteOldProtocol();
    ASSERT_EQ(::chmod("protokol.txt", 0666), 0);
    ASSERT_EQ(::chown("protokol.txt", kOwner, kOwner), 0);
    struct stat before = {};
    ASSERT_EQ(::stat("protokol.txt", &before), 0);
    EXPECT_EQ(RunAsUser(kNobody), "ok");
    EXPECT_EQ(ReadBytes("protokol.txt"), WorkedProtocol());
    struct stat after = {};
    ASSERT_EQ(::stat("protokol.txt", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, kOwner);
    EXPECT_EQ(OtherFiles("protokol.txt"), std::vector<std::string> {});
    ASSERT_EQ(::chdir(".."), 0);
}

#endif

} // namespace
