// The run of "Произвести расчёт  величины врезания", step by step.
#include "plunge_run.h"
#include "extended.h"

#include "errors.h"
#include "field_reading.h"
#include "number_text.h"
#include "plunge.h"
#include "protocol_file.h"

namespace calc {

namespace {

// Step 2: the hob data in the order da0, z0, a0, m, tau, ha1, ca1, i, beta.
HobInput ReadHob(const PlungeWindow &window, WheelKind kind, std::string_view separator)
{
    auto text = [&window](PlungeField field) { return window.FieldText(field); };
    HobInput hob;
    hob.da0 = WholeFromText(text(PlungeField::Edit1));
    hob.z0 = ReadStoredReal(text(PlungeField::Edit2), separator, "чтении числа канавок z0");
    hob.a0 = ReadStoredAngle(text(PlungeField::Edit3), separator, "чтении заднего угла a0");
    hob.m = WholeFromText(text(PlungeField::edt4));
    hob.tau = ReadStoredReal(text(PlungeField::Edit4), separator, "чтении отношения tau");
    hob.ha1 = ReadStoredReal(text(PlungeField::Edit5), separator, "чтении коэффициента ha1");
    hob.ca1 = ReadStoredReal(text(PlungeField::Edit6), separator, "чтении коэффициента ca1");
    hob.i = WholeFromText(text(PlungeField::Edit7));
    hob.beta = kind == WheelKind::Helical
        ? ReadStoredAngle(text(PlungeField::edt3), separator, "чтении угла наклона зубьев")
        : 0.0;
    return hob;
}

// Step 7, the Los step: false (after its message) when a field is not a number.
bool LosStep(PlungeWindow &window, WheelKind kind, std::string_view separator,
    ProtocolFile &protocol, double &los)
{
    LosInput input;
    input.kind = kind;
    std::string variantText;
    try {
        input.Z = WholeFromText(window.FieldText(PlungeField::edt2));
        input.B = kind == WheelKind::Helical ? ReadStoredAngle(
                      window.FieldText(PlungeField::edt3), separator, "чтении угла наклона B")
                                             : 0.0;
        input.m = WholeFromText(window.FieldText(PlungeField::edt4));
        input.S = ReadStoredReal(window.FieldText(PlungeField::edt6), separator, "чтении подачи S");
        variantText = window.VariantText();
        input.variant = WholeFromText(variantText);
    } catch (const ConversionError &) {
        window.ShowMessage(kBadInputMessage);
        return false;
    }
    protocol.WriteLosEcho(window.WheelTypeText(), variantText, input.Z, input.B, input.m, input.S);
    los = 0;
    los = EvaluateLos(LosFormulaSetB(), input);
    return true;
}

} // namespace

void CalcAllRun(PlungeWindow &window, std::string_view decimalSeparator,
    const std::filesystem::path &protocolPath)
{
    window.SetProtocolButtonEnabled(false);
    const WheelKind kind = window.SelectedWheelKind();

    HobInput hob;
    try {
        hob = ReadHob(window, kind, decimalSeparator);
    } catch (const ConversionError &) {
        window.ShowMessage(kBadInputMessage);
        return;
    }
    if (!(hob.z0 > 0)) {
        window.ShowMessage("Число стружечных канавок не должно равняться 0!");
        return;
    }

    PlungeResult result;
    ComputeRelief(hob, result);
    if (result.dt0 == 0) {
        window.ShowMessage("Расчет невыполним: диаметр делительного цилиндра равен 0!");
        return;
    }

    // Closed by its destructor if an error of the general kind ends the run.
    ProtocolFile protocol;
    protocol.OpenProtocol(protocolPath);
    protocol.WriteProtocolHeader();

    if (!LosStep(window, kind, decimalSeparator, protocol, result.Los)) {
        window.ShowMessage("Ошибка при выполнении расчета Los!");
        protocol.CloseProtocol();
        return;
    }

    protocol.WriteHobEcho(hob.da0, hob.z0, hob.a0, hob.tau, hob.ha1, hob.ca1, hob.i);
    // A protocol that could not be written so far must fail the run before the
    // result is shown and the protocol button offers the file.
    protocol.FlushProtocol();
    ComputeLeadAndPlunge(hob, result);

    window.SetResultText(LabelFixed3(Extended(result.dvr), decimalSeparator));
    window.SetProtocolButtonEnabled(true);

    protocol.WriteProtocolResults(result);
    protocol.CloseProtocol();
}

} // namespace calc
