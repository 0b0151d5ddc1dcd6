// The plunge calculator's main window TForm1: wheel data, machining variant and
// hob data in, the plunge amount dvr out. The arithmetic is calc::CalcAllRun's;
// this window only hands it the field texts and shows what comes back.
#pragma once

#include "calc/plunge_run.h"
#include "common/wheel_lists.h"
#include "desktop/first_use.h"
#include "desktop/last_inputs.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace desktop {
class HelpWindow;
}

namespace viewer {
class TForm2;
}

namespace plunge {

class TForm3;

// The window's three pictures, looked up in the current directory.
struct PictureFiles
{
    QString spurScheme;
    QString helicalScheme;
    QString variants;
};

// Written by every calculation, read back by the protocol button.
using calc::kProtocolFileName;
// The inputs of the last calculation that gave a result, which the form's
// menu offers.
inline constexpr const char *kLastInputsFileName = "tavrel2-last-run.json";

class TForm1 : public QWidget, private calc::PlungeWindow
{
public:
    explicit TForm1(QWidget *parent = nullptr);

    // The viewer, the protocol window and the help are created after this
    // window and live as long as it does; the last two when first shown.
    void AttachWindows(viewer::TForm2 *viewer, desktop::FirstUse<TForm3> *protocolWindow,
                       desktop::FirstUse<desktop::HelpWindow> *help);

    const PictureFiles &Pictures() const { return m_pictures; }

    // Handlers.
    void FormCreate();
    void ComboBox1Change();
    void VariantClick();
    void ShemeClick();
    void CalcAllClick();
    void ProtokolClick();

    QLabel *lbl10 = nullptr;
    QLabel *lbl1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *lbl2 = nullptr;
    QLabel *lbl7 = nullptr;
    QLineEdit *edt2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *lbl11 = nullptr;
    QLineEdit *edt3 = nullptr;
    QLabel *lbl4 = nullptr;
    QLabel *lbl12 = nullptr;
    QLineEdit *edt4 = nullptr;
    QLabel *lbl6 = nullptr;
    QLabel *lbl13 = nullptr;
    QLineEdit *edt6 = nullptr;
    QLabel *lbl5 = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *lbl8 = nullptr;
    QComboBox *cbPZ = nullptr;
    QComboBox *cbKZ = nullptr;
    QPushButton *btn2 = nullptr;
    QLabel *lbl15 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *lbl17 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLabel *lbl19 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLabel *lbl21 = nullptr;
    QLabel *Label11 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLabel *lbl23 = nullptr;
    QLabel *Label7 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLabel *Label8 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLabel *lbl3 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label13 = nullptr;
    QPushButton *BitBtn3 = nullptr;

private:
    void CreateControls();
    void NameControls();
    void SetTabOrder();
    void CreateConnections();
    void CreateMenu();

    viewer::TForm2 &Viewer() const;
    TForm3 &ProtocolWindow() const;
    desktop::FirstUse<desktop::HelpWindow> &Help() const;

    // What the calculation run reads, all at once, and (calc::PlungeWindow)
    // what it sets.
    calc::PlungeTexts RunTexts() const;
    void SetProtocolButtonEnabled(bool enabled) override;
    void SetResultText(const std::string &text) override;
    void ShowMessage(const std::string &text) override;
    void FocusField(calc::InputField field) override;
    // The wheel's controls, for reading their texts and naming a failed field.
    common::WheelControls WheelControls() const;
    QWidget *FieldControl(calc::InputField field) const;

    QWidget *m_page = nullptr; // the form, which the controls lie on
    PictureFiles m_pictures;
    viewer::TForm2 *m_viewer = nullptr;
    desktop::FirstUse<TForm3> *m_protocolWindow = nullptr;
    desktop::FirstUse<desktop::HelpWindow> *m_help = nullptr;
    desktop::LastInputs m_lastInputs {QString::fromLatin1(kLastInputsFileName)};
    bool m_resultShown = false; // by the calculation under way
};

} // namespace plunge
