// The whole run of one click of "Произвести расчёт  величины врезания", written
// against a small interface of the main window so that tests drive it without one.
#pragma once

#include "los_formulas.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace calc {

// Fields of the plunge calculator's main window that the run reads.
enum class PlungeField {
    Edit1, // da0
    Edit2, // z0
    Edit3, // a0, degrees
    edt4,  // m
    Edit4, // tau
    Edit5, // ha1
    Edit6, // ca1
    Edit7, // i
    edt2,  // Z
    edt3,  // helix angle, degrees
    edt6,  // S
};

class PlungeWindow
{
public:
    virtual ~PlungeWindow() = default;
    virtual std::string FieldText(PlungeField field) const = 0; // UTF-8
    virtual WheelKind SelectedWheelKind() const = 0;
    virtual std::string WheelTypeText() const = 0; // displayed text of ComboBox1
    virtual std::string VariantText() const = 0;   // selected item of cbPZ or cbKZ
    virtual void SetProtocolButtonEnabled(bool enabled) = 0;
    virtual void SetResultText(const std::string &text) = 0;
    virtual void ShowMessage(const std::string &text) = 0;
};

// Runs the 12 steps. The four messages of the run go to window.ShowMessage;
// errors of the general kind (CalcError) are thrown. The protocol file is
// always closed when the run ends.
void CalcAllRun(PlungeWindow &window, std::string_view decimalSeparator,
    const std::filesystem::path &protocolPath = "protokol.txt");

} // namespace calc
