// The whole plunge run, driven through its window interface in a temporary
// directory; the protocol is compared byte for byte.
#include "calc/cp1251.h"
#include "calc/errors.h"
#include "calc/plunge_run.h"
#include "temp_dir.h"

#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using calc::PlungeTexts;

namespace {

const std::string kBadInput = "message: Ошибка в исходных данных!";

// One field of the window's texts.
using Field = std::string PlungeTexts::*;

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
    };
    const Case cases[] = {
        {"da0 not whole", {{&PlungeTexts::da0, "100,5"}}, kBadInput},
        {"module not whole", {{&PlungeTexts::m, "2,5"}}, kBadInput},
        {"empty i", {{&PlungeTexts::i, ""}}, kBadInput},
        {"angle with a point", {{&PlungeTexts::B, "20.5"}}, kBadInput},
        {"no gashes", {{&PlungeTexts::z0, "0"}},
            "message: Число стружечных канавок не должно равняться 0!"},
        {"negative gashes", {{&PlungeTexts::z0, "-3"}},
            "message: Число стружечных канавок не должно равняться 0!"},
        {"dt0 = 0",
            {{&PlungeTexts::da0, "10"}, {&PlungeTexts::m, "1"}, {&PlungeTexts::ha1, "1"},
                {&PlungeTexts::ca1, "4"}, {&PlungeTexts::a0, "0"}},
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
        EXPECT_EQ(window.events, (Events {"button off", c.message}));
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
            (Events {"button off", kBadInput, "message: Ошибка при выполнении расчета Los!"}));
        EXPECT_EQ(ReadBytes("protokol.txt"), WorkedProtocolLines(3));
        EXPECT_EQ(ProtocolLines().size(), 3u);
    }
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

TEST_F(PlungeRun, AWheelTypeTextOutsideTheCodePageIsAnEncodingError)
{
    FakePlungeWindow window;
    window.texts.wheelType = "歯車";
    try {
        window.Run();
        ADD_FAILURE() << "no EncodingError";
    } catch (const calc::EncodingError &error) {
        EXPECT_NE(
            std::string(error.what()).find("«Вид обрабатываемого колеса: 歯車»"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(ProtocolLines().size(), 3u);
}

} // namespace
