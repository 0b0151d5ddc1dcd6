// TForm1, the Los calculator's main window: the wheel data and variant, the
// Los calculation, the scheme pictures and the choice of their files.
#pragma once

#include "calc/los_run.h"
#include "common/wheel_lists.h"
#include "desktop/first_use.h"
#include "desktop/last_inputs.h"
#include "shemes_file.h"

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

namespace los {

class PictureDialog;

// The inputs of the last calculation that gave a result, which the form's
// menu offers.
inline constexpr const char *kLastInputsFileName = "tavrel-last-run.json";

class TForm1 : public QWidget, private calc::LosWindow
{
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The viewer and the help are created after this window and live as long
    // as it does; the help when first shown.
    void AttachWindows(viewer::TForm2 *viewer, desktop::FirstUse<desktop::HelpWindow> *help);

    const PictureFiles &Pictures() const { return m_pictures; }

    // Handlers.
    void FormCreate();
    void ComboBox1Change();
    void btn1Click();
    void btn2Click();
    void BitBtn1Click();

    QLabel *lbl10 = nullptr;
    QLabel *lbl1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *lbl2 = nullptr;
    QLabel *lbl7 = nullptr;
    QLineEdit *edt2 = nullptr;
    QLabel *lbl3 = nullptr;
    QLabel *lbl11 = nullptr;
    QLineEdit *edt3 = nullptr;
    QLabel *lbl4 = nullptr;
    QLabel *lbl12 = nullptr;
    QLineEdit *edt4 = nullptr;
    QLabel *lbl6 = nullptr;
    QLabel *lbl13 = nullptr;
    QLineEdit *edt6 = nullptr;
    QLabel *lbl8 = nullptr;
    QComboBox *cbPZ = nullptr;
    QComboBox *cbKZ = nullptr;
    QPushButton *btn2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *btn1 = nullptr;
    QLabel *lbl14 = nullptr;
    QLabel *lbl9 = nullptr;
    // Made when the files are first chosen; it keeps its folder and file type after.
    desktop::FirstUse<PictureDialog> OpenPictureDialog1;

private:
    void CreateControls();
    void NameControls();
    void SetTabOrder();
    void CreateConnections();
    void CreateMenu();
    std::unique_ptr<PictureDialog> CreatePictureDialog();

    viewer::TForm2 &Viewer() const;
    desktop::FirstUse<desktop::HelpWindow> &Help() const;

    // What the calculation run reads, all at once, and (calc::LosWindow) what
    // it sets.
    calc::WheelTexts RunTexts() const;
    void SetResultText(const std::string &text) override;
    void ShowMessage(const std::string &text) override;
    void FocusField(calc::InputField field) override;
    // The wheel's controls, for reading their texts and naming a failed field.
    common::WheelControls WheelControls() const;
    QWidget *FieldControl(calc::InputField field) const;

    QWidget *m_page = nullptr; // the form, which the controls lie on
    PictureFiles m_pictures = DefaultPictureFiles();
    bool m_shemesUnread = false; // "shemes" exists but could not be read at start
    viewer::TForm2 *m_viewer = nullptr;
    desktop::FirstUse<desktop::HelpWindow> *m_help = nullptr;
    desktop::LastInputs m_lastInputs {QString::fromLatin1(kLastInputsFileName)};
    bool m_resultShown = false; // by the calculation under way
};

} // namespace los
