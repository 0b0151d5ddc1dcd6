// One click of the Los calculator, driven without a window.
#include "calc/errors.h"
#include "calc/los_run.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using calc::WheelTexts;

namespace {

// Each test fills the window's texts, clicks once through Run, and then checks what
// calc::LosCalcRun did to the window. The window passes itself to the run with a comma as
// separator, so the overrides record the label, the messages and the focused field. Unreadable
// text comes back as a message and a focus request, while a failed calculation leaves Run as an
// exception. The starting label "old" shows whether the run touched the result.
class FakeLosWindow : public calc::LosWindow
{
public:
    WheelTexts texts {calc::WheelKind::Helical, "40", "20", "4", "2", "2"};
    std::string result = "old";
    std::vector<std::string> messages;
    std::optional<calc::InputField> focused;
    bool focusedAfterMessage = false;

    void SetResultText(const std::string &text) override { result = text; }
    void ShowMessage(const std::string &text) override { messages.push_back(text); }
    void FocusField(calc::InputField field) override
    {
        // Checked before the assignment, since afterwards a second request would look like the
        // first.
        EXPECT_FALSE(focused) << "a field was focused twice";
        focused = field;
        // True only if a message was already recorded when the focus request came, which is how
        // the order of the two effects is tested.
        focusedAfterMessage = !messages.empty();
    }

    void Run() { calc::LosCalcRun(texts, *this, ","); }
};

TEST(LosCalcRun, ShowsLosInGeneralFormWithTheUnit)
{
    struct Case
    {
        calc::WheelKind kind;
        const char *variant;
        const char *result;
    };
    // Z, B, m and S keep their defaults 40, 20, 4 and 2, so only kind and variant choose the row.
    // "$B" is hexadecimal 11 and gives that row's 14,04. Helical 6 gives -1304,13..., the value of
    // formula set A; set B would give 1,588... A variant in no row, such as 9, shows a plain 0
    // without a message.
    const Case cases[] = {
        {calc::WheelKind::Helical, "2", "15,0622451875864 мм"},
        {calc::WheelKind::Helical, "6", "-1304,13235626938 мм"},
        {calc::WheelKind::Spur, "1", "23,424 мм"},
        {calc::WheelKind::Spur, "$B", "14,04 мм"}, // the list's texts go through WholeFromText
        {calc::WheelKind::Spur, "9", "0 мм"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        FakeLosWindow window;
        window.texts.kind = c.kind;
        window.texts.variant = c.variant;
        window.Run();
        EXPECT_EQ(window.result, c.result);
        EXPECT_TRUE(window.messages.empty());
        EXPECT_FALSE(window.focused);
    }
}

// The message first, then the field whose text failed; the first one read
// when two fail.
TEST(LosCalcRun, TheFieldThatIsNoNumberIsFocusedAfterTheMessage)
{
    using enum calc::InputField;
    struct Case
    {
        std::string WheelTexts::*field;
        const char *text;
        calc::InputField focused;
    };
    // "4O" ends in a letter O. "40 " fails because a whole number takes no trailing blank, and
    // 99999999999 because it exceeds 32 bits.
    const Case cases[] = {
        {&WheelTexts::Z, "4O", Z},     {&WheelTexts::Z, "40 ", Z},
        {&WheelTexts::B, "", B},       {&WheelTexts::B, "20.5", B},
        {&WheelTexts::m, "2,5", m},    {&WheelTexts::m, "99999999999", m},
        {&WheelTexts::S, "2,5 мм", S}, {&WheelTexts::variant, "II", variant},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        FakeLosWindow window;
        // The other fields stay readable, so the focused field can only be the spoiled one.
        window.texts.*c.field = c.text;
        window.Run();
        EXPECT_EQ(window.messages, std::vector<std::string> {"Ошибка в исходных данных!"});
        EXPECT_EQ(window.focused, c.focused);
        EXPECT_TRUE(window.focusedAfterMessage);
        EXPECT_EQ(window.result, "old");
    }
    // S is spoiled first but m is expected: the order of reading decides, not the order of
    // assignment.
    FakeLosWindow window;
    window.texts.S = "x";
    window.texts.m = "x";
    window.Run();
    EXPECT_EQ(window.focused, m);
}

TEST(LosCalcRun, AFieldThatIsNoNumberShowsTheMessageAndKeepsTheLabel)
{
    for (std::string WheelTexts::*field :
         {&WheelTexts::Z, &WheelTexts::B, &WheelTexts::m, &WheelTexts::S}) {
        FakeLosWindow window;
        window.texts.kind = calc::WheelKind::Spur; // the angle is read for a spur wheel too
        window.texts.variant = "1";
        window.texts.*field = "";
        window.Run();
        EXPECT_EQ(window.result, "old");
        EXPECT_EQ(window.messages, std::vector<std::string> {"Ошибка в исходных данных!"});
    }
    FakeLosWindow window;
    window.texts.S = "2.5"; // the point is not the separator
    window.Run();
    EXPECT_EQ(window.messages.size(), 1u);
}

TEST(LosCalcRun, DivisionByZeroTeethIsAnErrorOfTheGeneralKind)
{
    FakeLosWindow window;
    window.texts.kind = calc::WheelKind::Spur;
    window.texts.variant = "11";
    window.texts.Z = "0";
    // Spur variant 11 divides by Z. The texts all convert, so this is no input error: the
    // exception passes through the run, with the label unchanged and no message shown.
    EXPECT_THROW(window.Run(), calc::FloatingPointError);
    EXPECT_EQ(window.result, "old");
    EXPECT_TRUE(window.messages.empty());
}

} // namespace
