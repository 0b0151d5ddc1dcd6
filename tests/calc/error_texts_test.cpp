// The texts of the floating-point and integer-overflow errors and of the
// system's reasons, word for word: the user sees them as they are.
#include "calc/errors.h"
#include "calc/field_reading.h"
#include "calc/los_formulas.h"
#include "calc/number_text.h"
#include "calc/plunge.h"
#include "worked_hob.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#if defined(_WIN32)
#include "calc/system_reason.h"

#include <windows.h>
#endif

namespace {

using testing::StrEq;
using testing::ThrowsMessage;

using calc_test::Radians;

// The worked example's hob with its K', K and dt0 computed.
struct Hob
{
    // Each case makes its own Hob, so a value spoilt for one fault cannot reach the next.
    calc::HobInput hob = calc_test::WorkedHob();
    calc::PlungeResult result;
    Hob()
    {
        // Los and dt0 are plain numbers here, with no calculation run to get them; the arcsine
        // case depends on this dt0.
        result.Los = 15;
        result.dt0 = 88.2;
    }
};

// An input for EvaluateLos with the tooth angle fixed at 20 degrees and the module at 4, so that a
// case states only what it varies.
calc::LosInput Wheel(calc::WheelKind kind, int variant, int Z, double S)
{
    calc::LosInput input;
    input.kind = kind;
    input.variant = variant;
    input.Z = Z;
    input.B = Radians(20);
    input.m = 4;
    input.S = S;
    return input;
}

// The common start of the messages, with its trailing space; a case appends the step, a colon and
// the fault.
const std::string kFp = "Ошибка вычислений с плавающей точкой при ";

// The fault is stored as a callable because it must throw inside the matcher, not while the table
// is being built.
struct Case
{
    const char *name;
    std::function<void()> fault;
    std::string text;
};

// Each case drives one calculation or reading step into a fault and compares the whole message, so
// a change in wording fails as surely as a wrong fault.
TEST(ErrorTexts, FloatingPointFaultsNameTheStepAndTheFault)
{
    const Case cases[] = {
        {"no gashes",
         [] {
             Hob h;
             h.hob.z0 = 0;
             calc::ComputeRelief(h.hob, h.result);
         },
         kFp + "расчёте падения затылка K': деление на ноль."},
        {"relief beyond a double",
         [] {
             // Both values are finite doubles, but their quotient, 1e318, is past the largest
             // double, about 1.8e308.
             Hob h;
             h.hob.da0 = 1e308;
             h.hob.z0 = 1e-10;
             calc::ComputeRelief(h.hob, h.result);
         },
         kFp + "расчёте падения затылка K': переполнение."},
        {"arcsine without value",
         [] {
             Hob h;
             // The ratio is 92 / 88.2, about 1.043, and an arcsine exists only up to 1.
             h.hob.i = 23; // m * i = 92 > dt0
             calc::ComputeLeadAndPlunge(h.hob, h.result);
         },
         kFp
             + "расчёте угла подъёма винтовой линии wt (arcsin (m · i / dt0)): недопустимая "
               "операция (значение не определено)."},
        {"Los divides by no teeth",
         [] { calc::EvaluateLos(calc::LosFormulaSetA(), Wheel(calc::WheelKind::Spur, 11, 0, 2)); },
         kFp + "расчёте Los: деление на ноль."},
        {"Los beyond a double",
         [] {
             // S = 1e200 is itself a valid double, so the overflow has to arise within the
             // formula.
             calc::EvaluateLos(calc::LosFormulaSetB(), Wheel(calc::WheelKind::Spur, 1, 40, 1e200));
         },
         kFp + "расчёте Los: переполнение."},
        {"real text beyond a double",
         [] { calc::ReadStoredReal("1e400", ",", calc::InputField::tau, "чтении отношения tau"); },
         kFp + "чтении отношения tau: переполнение."},
        {"angle text beyond a double",
         [] {
             // A negative number too large for a double is worded as an overflow just like a
             // positive one.
             calc::ReadStoredAngle("-1e400", ",", calc::InputField::B,
                                   "чтении угла наклона зубьев");
         },
         kFp + "чтении угла наклона зубьев: переполнение."},
    };
    for (const Case &c : cases) {
        // Names the case in a failure, since all of them share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_THAT(c.fault, ThrowsMessage<calc::FloatingPointError>(StrEq(c.text)));
    }
}

// The products leave the 32-bit range on both sides, and the message must show the factors as
// entered, minus signs included.
TEST(ErrorTexts, AnIntegerOverflowNamesBothFactorsWithTheirSigns)
{
    struct Overflow
    {
        std::int32_t m, i;
        const char *text;
    };
    // The first product is 2147483648, one above the largest 32-bit integer. In the second, 32768
    // would give exactly the smallest one, -2147483648, and still fit, so 32769 is used. The
    // third, -4294967294, puts the minus sign on the other factor.
    const Overflow cases[] = {
        {65536, 32768,
         "Переполнение целого числа при вычислении m · i: модуль m = 65536, число заходов i = "
         "32768."},
        {-65536, 32769,
         "Переполнение целого числа при вычислении m · i: модуль m = -65536, число заходов i = "
         "32769."},
        {2147483647, -2,
         "Переполнение целого числа при вычислении m · i: модуль m = 2147483647, число "
         "заходов i = -2."},
    };
    for (const Overflow &c : cases) {
        SCOPED_TRACE(c.text);
        Hob h;
        h.hob.m = c.m;
        h.hob.i = c.i;
        // The matcher calls the lambda itself and checks both the exception's type and its full
        // text.
        EXPECT_THAT([&h] { calc::ComputeLeadAndPlunge(h.hob, h.result); },
                    ThrowsMessage<calc::IntegerOverflowError>(StrEq(c.text)));
    }
}

#if defined(_WIN32)
// Windows' error codes in the words a refused file shows: those with an errno
// in its words, the others in their own, and any other with its number.
TEST(ErrorTexts, WindowsErrorCodesAreWordedInRussian)
{
    struct CodeCase
    {
        DWORD code;
        const char *text;
    };
    // Several codes share one text, such as the two for a full disk, so the table checks the
    // grouping as well as the words.
    const CodeCase cases[] = {
        {ERROR_FILE_NOT_FOUND, "нет такого файла или папки"},
        {ERROR_PATH_NOT_FOUND, "нет такого файла или папки"},
        {ERROR_ACCESS_DENIED, "нет прав доступа"},
        {ERROR_DISK_FULL, "на диске нет места"},
        {ERROR_HANDLE_DISK_FULL, "на диске нет места"},
        {ERROR_WRITE_PROTECT, "файловая система только для чтения"},
        {ERROR_SHARING_VIOLATION, "файл открыт другой программой"},
        {ERROR_LOCK_VIOLATION, "файл открыт другой программой"},
        {ERROR_INVALID_NAME, "недопустимое имя файла"},
    };
    for (const CodeCase &c : cases) {
        // The code is printed on failure because the text alone may belong to two rows.
        EXPECT_EQ(calc::SystemReason(calc::ErrnoOfWindowsError(c.code)), c.text) << c.code;
    }
    // ERROR_BAD_COMMAND is code 22 and stands for the codes without wording of their own. Only the
    // start is compared, so the test leaves open what follows the number.
    const std::string other = calc::SystemReason(calc::ErrnoOfWindowsError(ERROR_BAD_COMMAND));
    EXPECT_TRUE(other.starts_with("системная ошибка Windows 22")) << other;
}
#endif

} // namespace
