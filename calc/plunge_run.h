// The whole run of one click of "Произвести расчёт  величины врезания", written
// against a small interface of the main window so that tests drive it without one.
#pragma once

#include "input_field.h"
#include "protocol_file.h"
#include "wheel_texts.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace calc {

// The messages of the run besides kBadInputMessage, each shown from here and
// quoted by the help from here.
inline constexpr const char *kNoGashesMessage = "Число стружечных канавок не должно равняться 0!";
inline constexpr const char *kNoPitchDiameterMessage
    = "Расчет невыполним: диаметр делительного цилиндра равен 0!";
// After kBadInputMessage for a field of the wheel's data.
inline constexpr const char *kLosFailedMessage = "Ошибка при выполнении расчета Los!";

// Everything the run reads from the main window, all UTF-8: the wheel texts
// (whose module is also the hob's), the displayed wheel type and the hob texts.
struct PlungeTexts : WheelTexts
{
    std::string wheelType;
    std::string da0, z0, a0, tau, ha1, ca1, i; // a0 in degrees
};

// What the run does to the main window, in the order it does it.
class PlungeWindow
{
public:
    virtual ~PlungeWindow() = default;
    virtual void SetProtocolButtonEnabled(bool enabled) = 0;
    virtual void SetResultText(const std::string &text) = 0;
    virtual void ShowMessage(const std::string &text) = 0;
    // After the messages of a field that is no number: the user is taken there.
    virtual void FocusField(InputField field) = 0;
};

// The plunge calculator's calculate button: reads the hob data, refuses no
// gashes and a pitch diameter of 0, computes Los, K, dt0, wt and dvr while it
// writes the protocol, and shows dvr. The four messages of the run go to
// window.ShowMessage; a field that is no number is focused after them;
// errors of the general kind (CalcError) are thrown. The protocol file is
// always closed when the run ends.
void CalcAllRun(const PlungeTexts &texts, PlungeWindow &window, std::string_view decimalSeparator,
                const std::filesystem::path &protocolPath = kProtocolFileName);

} // namespace calc
