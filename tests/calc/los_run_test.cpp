// One click of the Los calculator, driven without a window.
#include "calc/errors.h"
#include "calc/los_run.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using calc::LosField;

namespace {

class FakeLosWindow : public calc::LosWindow
{
public:
    std::map<LosField, std::string> fields {{LosField::edt2, "40"}, {LosField::edt3, "20"},
        {LosField::edt4, "4"}, {LosField::edt6, "2"}};
    calc::WheelKind kind = calc::WheelKind::Helical;
    std::string variant = "2";
    std::string result = "old";
    std::vector<std::string> messages;

    std::string FieldText(LosField field) const override { return fields.at(field); }
    calc::WheelKind SelectedWheelKind() const override { return kind; }
    std::string VariantText() const override { return variant; }
    void SetResultText(const std::string &text) override { result = text; }
    void ShowMessage(const std::string &text) override { messages.push_back(text); }
};

TEST(LosCalcRun, ShowsLosInGeneralFormWithTheUnit)
{
    struct Case
    {
        calc::WheelKind kind;
        const char *variant;
        const char *result;
    };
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
        window.kind = c.kind;
        window.variant = c.variant;
        calc::LosCalcRun(window, ",");
        EXPECT_EQ(window.result, c.result);
        EXPECT_TRUE(window.messages.empty());
    }
}

TEST(LosCalcRun, AFieldThatIsNoNumberShowsTheMessageAndKeepsTheLabel)
{
    for (const LosField field : {LosField::edt2, LosField::edt3, LosField::edt4, LosField::edt6}) {
        FakeLosWindow window;
        window.kind = calc::WheelKind::Spur; // the angle is read for a spur wheel too
        window.variant = "1";
        window.fields[field] = "";
        calc::LosCalcRun(window, ",");
        EXPECT_EQ(window.result, "old");
        EXPECT_EQ(window.messages, std::vector<std::string> {"Ошибка в исходных данных!"});
    }
    FakeLosWindow window;
    window.fields[LosField::edt6] = "2.5"; // the point is not the separator
    calc::LosCalcRun(window, ",");
    EXPECT_EQ(window.messages.size(), 1u);
}

TEST(LosCalcRun, DivisionByZeroTeethIsAnErrorOfTheGeneralKind)
{
    FakeLosWindow window;
    window.kind = calc::WheelKind::Spur;
    window.variant = "11";
    window.fields[LosField::edt2] = "0";
    EXPECT_THROW(calc::LosCalcRun(window, ","), calc::FloatingPointError);
    EXPECT_EQ(window.result, "old");
    EXPECT_TRUE(window.messages.empty());
}

} // namespace
