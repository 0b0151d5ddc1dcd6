// The whole plunge run, driven through its window interface in a temporary
// directory; the protocol is compared byte for byte.
#include "calc/cp1251.h"
#include "calc/errors.h"
#include "calc/plunge_run.h"
#include "temp_dir.h"

#include <fcntl.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using calc::PlungeField;

namespace {

const std::string kBadInput = "message: Ошибка в исходных данных!";

// Records the window effects in the order the run makes them.
class FakePlungeWindow : public calc::PlungeWindow
{
public:
    // The worked example: helical wheel, variant 2.
    std::map<PlungeField, std::string> fields {
        {PlungeField::Edit1, "100"},
        {PlungeField::Edit2, "12"},
        {PlungeField::Edit3, "10"},
        {PlungeField::edt4, "4"},
        {PlungeField::Edit4, "0,2"},
        {PlungeField::Edit5, "1"},
        {PlungeField::Edit6, "0,25"},
        {PlungeField::Edit7, "1"},
        {PlungeField::edt2, "40"},
        {PlungeField::edt3, "20"},
        {PlungeField::edt6, "2"},
    };
    calc::WheelKind kind = calc::WheelKind::Helical;
    std::string wheelType = "Косозубое колесо";
    std::string variant = "2";
    std::vector<std::string> events;

    std::string FieldText(PlungeField field) const override { return fields.at(field); }
    calc::WheelKind SelectedWheelKind() const override { return kind; }
    std::string WheelTypeText() const override { return wheelType; }
    std::string VariantText() const override { return variant; }
    void SetProtocolButtonEnabled(bool enabled) override
    {
        events.push_back(enabled ? "button on" : "button off");
    }
    void SetResultText(const std::string &text) override { events.push_back("result: " + text); }
    void ShowMessage(const std::string &text) override { events.push_back("message: " + text); }

    void MakeSpur()
    {
        kind = calc::WheelKind::Spur;
        wheelType = "Прямозубое колесо";
        variant = "1";
        fields[PlungeField::edt3] = "не читается"; // a spur run never reads the angle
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
    calc::CalcAllRun(window, ",");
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
        window.fields[PlungeField::edt2] = c.teeth;
        window.fields[PlungeField::edt4] = c.module;
        window.fields[PlungeField::edt6] = c.feed;
        calc::CalcAllRun(window, ",");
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
        PlungeField field;
        std::size_t line;
        const char *text;
    };
    const Case cases[] = {
        {PlungeField::edt3, 6, "Угол наклона зубьев B: -0.0 градус"},
        {PlungeField::edt6, 8, "Величина подачи S: -0.0 мм/об"},
        {PlungeField::Edit3, 11, "Задний угол зубьев ЧМФ a0: -0.0 градус"},
        {PlungeField::Edit4, 13, "зубьев ЧМФ tau: -0.00"},
        {PlungeField::Edit5, 14, "Коэффициент высоты головки зуба колеса ha1: -0.00"},
        {PlungeField::Edit6, 15, "Коэффициент радиального зазора ca1: -0.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        FakePlungeWindow window;
        window.fields[c.field] = "-0";
        calc::CalcAllRun(window, ",");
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
        std::map<PlungeField, std::string> changes;
        std::string message;
    };
    const Case cases[] = {
        {"da0 not whole", {{PlungeField::Edit1, "100,5"}}, kBadInput},
        {"module not whole", {{PlungeField::edt4, "2,5"}}, kBadInput},
        {"empty i", {{PlungeField::Edit7, ""}}, kBadInput},
        {"angle with a point", {{PlungeField::edt3, "20.5"}}, kBadInput},
        {"no gashes", {{PlungeField::Edit2, "0"}},
            "message: Число стружечных канавок не должно равняться 0!"},
        {"negative gashes", {{PlungeField::Edit2, "-3"}},
            "message: Число стружечных канавок не должно равняться 0!"},
        {"dt0 = 0",
            {{PlungeField::Edit1, "10"}, {PlungeField::edt4, "1"}, {PlungeField::Edit5, "1"},
                {PlungeField::Edit6, "4"}, {PlungeField::Edit3, "0"}},
            "message: Расчет невыполним: диаметр делительного цилиндра равен 0!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteOldProtocol();
        FakePlungeWindow window;
        for (const auto &[field, text] : c.changes) {
            window.fields[field] = text;
        }
        calc::CalcAllRun(window, ",");
        EXPECT_EQ(window.events, (Events {"button off", c.message}));
        EXPECT_EQ(ReadBytes("protokol.txt"), "earlier run");
    }
}

TEST_F(PlungeRun, ABadWheelFieldGivesBothMessagesAndTheThreeHeaderLines)
{
    for (const PlungeField field : {PlungeField::edt2, PlungeField::edt6}) {
        WriteOldProtocol();
        FakePlungeWindow window;
        window.fields[field] = "abc";
        calc::CalcAllRun(window, ",");
        EXPECT_EQ(window.events,
            (Events {"button off", kBadInput, "message: Ошибка при выполнении расчета Los!"}));
        EXPECT_EQ(ReadBytes("protokol.txt"), WorkedProtocolLines(3));
        EXPECT_EQ(ProtocolLines().size(), 3u);
    }
}

TEST_F(PlungeRun, AnArcsineWithoutValueEndsTheRunAndTheNextRunReplacesTheProtocol)
{
    FakePlungeWindow window;
    window.fields[PlungeField::Edit7] = "30"; // m * i = 120 > dt0
    EXPECT_THROW(calc::CalcAllRun(window, ","), calc::FloatingPointError);
    EXPECT_EQ(window.events, (Events {"button off"}));
    // What was written up to the failure stays: the echo of the hob data ends it.
    EXPECT_TRUE(ReadBytes("protokol.txt").starts_with(WorkedProtocolLines(16)));
    const std::vector<std::string> lines = ProtocolLines();
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[16], "Число заходов зубьев ЧМФ i: 30 шт.");

    FakePlungeWindow next;
    calc::CalcAllRun(next, ",");
    EXPECT_EQ(ReadBytes("protokol.txt"), WorkedProtocol());
}

TEST_F(PlungeRun, AnIntegerOverflowInModuleTimesStartsIsAnError)
{
    FakePlungeWindow window;
    window.fields[PlungeField::edt4] = "65536";
    window.fields[PlungeField::Edit7] = "32768";
    EXPECT_THROW(calc::CalcAllRun(window, ","), calc::IntegerOverflowError);
    EXPECT_EQ(window.events, (Events {"button off"}));
}

TEST_F(PlungeRun, AValueBeyondTheDoubleRangeIsAnOverflow)
{
    FakePlungeWindow window;
    window.fields[PlungeField::Edit4] = "1e400"; // extended holds it, a double does not
    EXPECT_THROW(calc::CalcAllRun(window, ","), calc::FloatingPointError);
    EXPECT_EQ(window.events, (Events {"button off"}));
}

std::string FileErrorText(FakePlungeWindow &window)
{
    try {
        calc::CalcAllRun(window, ",");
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
    calc::CalcAllRun(next, ",");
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
    window.wheelType = "歯車";
    try {
        calc::CalcAllRun(window, ",");
        ADD_FAILURE() << "no EncodingError";
    } catch (const calc::EncodingError &error) {
        EXPECT_NE(
            std::string(error.what()).find("«Вид обрабатываемого колеса: 歯車»"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(ProtocolLines().size(), 3u);
}

} // namespace
