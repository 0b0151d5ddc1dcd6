// The run of "Произвести расчёт  величины врезания", step by step.
#include "plunge_run.h"
#include "extended.h"
#include "fp_guard.h"

#include "errors.h"
#include "field_reading.h"
#include "number_text.h"
#include "plunge.h"
#include "protocol_file.h"

#include <optional>

namespace calc {

namespace {

// The hob data in the order da0, z0, a0, m, tau, ha1, ca1, i, beta; a spur
// wheel's angle text is not read.
HobInput ReadHob(const PlungeTexts &texts, std::string_view separator)
{
    HobInput hob;
    hob.da0 = ReadWhole(texts.da0, InputField::da0);
    hob.z0 = ReadStoredReal(texts.z0, separator, InputField::z0, "чтении числа канавок z0");
    hob.a0 = ReadStoredAngle(texts.a0, separator, InputField::a0, "чтении заднего угла a0");
    hob.m = ReadWhole(texts.m, InputField::m);
    hob.tau = ReadStoredReal(texts.tau, separator, InputField::tau, "чтении отношения tau");
    hob.ha1 = ReadStoredReal(texts.ha1, separator, InputField::ha1, "чтении коэффициента ha1");
    hob.ca1 = ReadStoredReal(texts.ca1, separator, InputField::ca1, "чтении коэффициента ca1");
    hob.i = ReadWhole(texts.i, InputField::i);
    hob.beta = texts.kind == WheelKind::Helical
        ? ReadStoredAngle(texts.B, separator, InputField::B, "чтении угла наклона зубьев")
        : 0.0;
    return hob;
}

// The Los step: false (after its message, with the field in `failed`) when a
// field is not a number. The angle and the module are the hob's readings of
// the same texts, so only Z, S and the variant can fail here, in that order.
bool LosStep(const PlungeTexts &texts, const HobInput &hob, std::string_view separator,
             PlungeWindow &window, ProtocolFile &protocol, double &los,
             std::optional<InputField> &failed)
{
    LosInput input;
    input.kind = texts.kind;
    input.B = hob.beta;
    input.m = hob.m;
    try {
        input.Z = ReadWhole(texts.Z, InputField::Z);
        input.S = ReadStoredReal(texts.S, separator, InputField::S, "чтении подачи S");
        input.variant = ReadWhole(texts.variant, InputField::variant);
    } catch (const ConversionError &error) {
        window.ShowMessage(kBadInputMessage);
        failed = error.Field();
        return false;
    }
    protocol.WriteLosEcho(texts.wheelType, texts.variant, input.Z, input.B, input.m, input.S);
    los = EvaluateLos(LosFormulaSetB(), input);
    return true;
}

} // namespace

void CalcAllRun(const PlungeTexts &texts, PlungeWindow &window, std::string_view decimalSeparator,
                const std::filesystem::path &protocolPath)
{
    const ExtendedPrecision extended;
    // 1. The protocol of an earlier run is no longer offered.
    window.SetProtocolButtonEnabled(false);

    // 2. The hob data.
    HobInput hob;
    try {
        hob = ReadHob(texts, decimalSeparator);
    } catch (const ConversionError &error) {
        window.ShowMessage(kBadInputMessage);
        if (error.Field())
            window.FocusField(*error.Field());
        return;
    }
    // 3. The number of gashes.
    if (!(hob.z0 > 0)) {
        window.ShowMessage(kNoGashesMessage);
        return;
    }

    // 4. K', K and dt0.
    PlungeResult result;
    ComputeRelief(hob, result);
    // 5. The pitch diameter.
    if (result.dt0 == 0) {
        window.ShowMessage(kNoPitchDiameterMessage);
        return;
    }

    // 6. The protocol replaces an earlier one; closed by its destructor if an
    // error of the general kind ends the run.
    ProtocolFile protocol;
    protocol.OpenProtocol(protocolPath);
    protocol.WriteProtocolHeader();

    // 7. The Los step, and 8. its failure; the user is taken to the field
    // once both messages are read.
    std::optional<InputField> failed;
    if (!LosStep(texts, hob, decimalSeparator, window, protocol, result.Los, failed)) {
        window.ShowMessage(kLosFailedMessage);
        protocol.CloseProtocol();
        if (failed)
            window.FocusField(*failed);
        return;
    }

    // 9. The echo of the hob data. A protocol that could not be written so far
    // must fail the run before the result is shown and the protocol button
    // offers the file.
    protocol.WriteHobEcho(hob.da0, hob.z0, hob.a0, hob.tau, hob.ha1, hob.ca1, hob.i);
    protocol.FlushProtocol();
    // 10. wt and dvr.
    ComputeLeadAndPlunge(hob, result);

    // 11. The result, and the protocol offered.
    window.SetResultText(LabelFixed3(Extended(result.dvr), decimalSeparator));
    window.SetProtocolButtonEnabled(true);

    // 12. The results section. A protocol that could not be put in place
    // leaves the earlier one, which the button must not offer as this run's.
    try {
        protocol.WriteProtocolResults(result);
        protocol.CloseProtocol();
    } catch (const FileError &) {
        window.SetProtocolButtonEnabled(false);
        throw;
    }
}

} // namespace calc
