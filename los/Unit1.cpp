/*
 * Builds the Los calculator's main window and turns its signals into calculation runs, picture
 * viewing and scheme file choices. A calculation takes its texts from the fields through RunTexts
 * and answers through the calc::LosWindow overrides, which write the result label, show messages
 * or focus a field. The scheme paths live in m_pictures, read at construction and written back
 * after the user chooses files. The viewer and the help are lent by AttachWindows, which has to
 * come before the first use of either. Handlers do their work inside desktop::Guarded.
 */
#include "Unit1.h"

#include "common/wheel_lists.h"
#include "desktop/decimal_key.h"
#include "desktop/decimal_separator.h"
#include "desktop/dialogs.h"
#include "desktop/enter_key.h"
#include "desktop/error_report.h"
#include "desktop/field_focus.h"
#include "desktop/fonts.h"
#include "desktop/form_kit.h"
#include "desktop/form_menu.h"
#include "desktop/help_window.h"
#include "desktop/message_box.h"
#include "desktop/user_file.h"
#include "desktop/window_placement.h"
#include "picture_dialog.h"
#include "viewer/view.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <stdexcept>

namespace los {

namespace {

const QString kNoSchemeMessage = QStringLiteral(
    "Нет файла со схемой!\rВоспользуйтесь кнопкой \"Выбор файла\" для его задания.");

} // namespace

// The order matters: the page must exist before CreateControls places anything on it, and the
// later steps dereference the pointers CreateControls fills in. The dialog's factory captures this
// and runs only on first use, by which time the window is complete.
TForm1::TForm1(QWidget *parent)
    : QWidget(parent, desktop::kFixedMainWindowFlags)
    , OpenPictureDialog1([this] { return CreatePictureDialog(); })
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Расчёт величины врезания"));
    setFont(desktop::TahomaFont());
    m_page = desktop::MakeFormPage(*this, QSize(568, 273));
    CreateControls();
    NameControls();
    SetTabOrder();
    CreateConnections();
    CreateMenu();
    desktop::CentreOnScreen(*this);
    desktop::EnterPressesFocusedButton(*this);
    desktop::KeypadDecimalKeyTypesSeparator(*this);
    edt2->setFocus();
    // Last, so that a failure while reading the scheme file meets a window that is already built.
    FormCreate();
}

TForm1::~TForm1() = default;

// cbPZ and cbKZ share one rectangle at (282, 156), so exactly one of them may be visible. The
// lists are filled here, before CreateConnections, so filling them does not reach ComboBox1Change;
// the first state has to be set by hiding cbKZ by hand.
void TForm1::CreateControls()
{
    QWidget &page = *m_page;
    lbl10 = desktop::MakeTitle(
        page, "lbl10",
        QStringLiteral("Расчёт величины врезания при радиально-осевом зубофрезеровании"),
        QRect(0, 0, 568, 19), false);

    // clang-format off
    desktop::MakeControls(page, {
        {&lbl1,      "lbl1",      "Выберите  тип обрабатываемого колеса", {65, 31}},
        {&ComboBox1, "ComboBox1", {}, {279, 27}, {145, 21}, common::WheelKindItems()},
        {&lbl2,      "lbl2",      "Число зубьев колеса", {164, 56}},
        {&lbl7,      "lbl7",      "шт.", {408, 58}},
        {&edt2,      "edt2",      {}, {281, 53}, {121, 21}},
        {&lbl3,      "lbl3",      "Угол наклона зубьев  В1", {144, 81}},
        {&lbl11,     "lbl11",     "град.", {408, 84}},
        {&edt3,      "edt3",      {}, {281, 79}, {121, 21}},
        {&lbl4,      "lbl4",      "Модуль", {232, 107}},
        {&lbl12,     "lbl12",     "мм", {408, 110}},
        {&edt4,      "edt4",      {}, {281, 105}, {121, 21}},
        {&lbl6,      "lbl6",      "Величина подачи (встречное: -S,  попутное: +S)", {23, 133}},
        {&lbl13,     "lbl13",     "мм/об", {408, 136}},
        {&edt6,      "edt6",      {}, {281, 131}, {121, 21}},
        {&lbl8,      "lbl8",      "Номер варианта обработки", {129, 159}},
        {&cbPZ,      "cbPZ",      {}, {282, 156}, {112, 21}, common::SpurVariantItems()},
        {&cbKZ,      "cbKZ",      {}, {282, 156}, {112, 21}, common::HelicalVariantItems()},
        {&btn2,      "btn2",      "Выбор схемы", {405, 154}, {79, 25}},
        {&BitBtn1,   "BitBtn1",   "Выбор файлов", {483, 154}, {82, 25}},
        {&btn1,      "btn1",      "Произвести расчёт Los ", {269, 185}, {139, 25}},
        {&lbl14,     "lbl14",     "Длина вектора Los", {227, 224}},
        {&lbl9,      "lbl9",      "---", {329, 225}},
    });
    // clang-format on

    // A spur wheel, chosen at first, uses the spur variants.
    cbKZ->hide();
    desktop::MarkResult(*lbl9, *lbl14);
}

// lbl8 stands for both variant lists because they take turns in the same place.
void TForm1::NameControls()
{
    // clang-format off
    desktop::NameFields({
        {lbl1, ComboBox1},
        {lbl2, edt2,      lbl7},
        {lbl3, edt3,      lbl11},
        {lbl4, edt4,      lbl12},
        {lbl6, edt6,      lbl13},
        {lbl8, cbPZ},
        {lbl8, cbKZ},
    });
    // clang-format on
}

void TForm1::CreateMenu()
{
    // The lambda calls Help() only when the menu asks for it, so the menu can be built before
    // AttachWindows has supplied the help.
    desktop::MakeFormMenu(*this, *m_page, m_lastInputs,
                          [this] { desktop::ShowHelp(*this, Help()); },
                          {QStringLiteral("«Расчёт длины участка профилирования» (tavrel)"),
                           {ShemesFileName(), m_lastInputs.FileName()}});
}

// Both variant lists are in the chain; Qt skips the hidden one when Tab is pressed.
void TForm1::SetTabOrder()
{
    desktop::SetTabOrder(
        {edt2, edt3, edt4, edt6, btn1, btn2, ComboBox1, cbPZ, cbKZ, BitBtn1, lbl9});
}

std::unique_ptr<PictureDialog> TForm1::CreatePictureDialog()
{
    auto dialog = std::make_unique<PictureDialog>(this);
    dialog->setObjectName(QStringLiteral("OpenPictureDialog1"));
    // No accessible name of its own: a screen reader reads its title, which
    // names the wheel it is asked for.
    return dialog;
}

void TForm1::CreateConnections()
{
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm1::ComboBox1Change);
    connect(btn1, &QPushButton::clicked, this, &TForm1::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TForm1::btn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    // Enter in a number field starts the same run as btn1.
    for (QLineEdit *edit : {edt2, edt3, edt4, edt6})
        connect(edit, &QLineEdit::returnPressed, this, &TForm1::btn1Click);
}

// Both pointers are borrowed and stay null until this call; the window never deletes them.
void TForm1::AttachWindows(viewer::TForm2 *viewer, desktop::FirstUse<desktop::HelpWindow> *help)
{
    m_viewer = viewer;
    m_help = help;
}

viewer::TForm2 &TForm1::Viewer() const
{
    return viewer::AttachedViewer(m_viewer);
}

// Throws rather than dereferencing null when AttachWindows has not supplied the help.
desktop::FirstUse<desktop::HelpWindow> &TForm1::Help() const
{
    if (!m_help)
        throw std::logic_error("Справка не создана.");
    return *m_help;
}

// m_pictures is assigned only after a successful read that returned a value; otherwise the
// defaults it was initialised with stay in force.
void TForm1::FormCreate()
{
    desktop::Guarded(this, [&] {
        try {
            if (std::optional<PictureFiles> remembered = ReadShemesFile(ShemesFileName()))
                m_pictures = *remembered;
        } catch (...) {
            // A file that holds something we could not read is not to be
            // overwritten with the defaults later.
            m_shemesUnread = QFileInfo(ShemesFileName()).isFile();
            // Passed on to Guarded, once the flag that BitBtn1Click checks before writing is set.
            throw;
        }
    });
}

// Index 0 is the spur wheel; any other index, including -1 for no selection, shows cbKZ.
void TForm1::ComboBox1Change()
{
    desktop::Guarded(this, [&] {
        const bool spur = ComboBox1->currentIndex() == 0;
        cbPZ->setVisible(spur);
        cbKZ->setVisible(!spur);
    });
}

void TForm1::btn1Click()
{
    // Cleared before each run, since only SetResultText sets it. Without this, a failed run after
    // a successful one would still find it true and keep the failed inputs as the last good ones.
    m_resultShown = false;
    desktop::Guarded(this, [&] {
        calc::LosCalcRun(RunTexts(), *this, desktop::DecimalSeparator().toStdString());
    });
    if (m_resultShown)
        m_lastInputs.Keep(*m_page);
    // Below the fields, out of view where the form scrolls.
    desktop::BringIntoView({lbl14, lbl9});
}

// The list index picks the entry in m_pictures: 0 for spur, 1 for helical. With nothing selected
// the index is -1, scheme stays empty, and the viewer gets kNoSchemeMessage along with it.
void TForm1::btn2Click()
{
    desktop::Guarded(this, [&] {
        const int position = ComboBox1->currentIndex();
        std::optional<QString> scheme;
        if (position >= 0 && position < int(m_pictures.size()))
            scheme = m_pictures[std::size_t(position)];
        Viewer().ShowPicture(ComboBox1->currentText(), scheme, kNoSchemeMessage, this);
    });
}

void TForm1::BitBtn1Click()
{
    desktop::Guarded(this, [&] {
        const QString titles[] = {QStringLiteral("Выбор схемы для прямозубого колеса"),
                                  QStringLiteral("Выбор схемы для косозубого колеса")};
        // titles is indexed in step with m_pictures, so it needs a title for each entry, in the
        // order of ComboBox1. A dialog that yields no file leaves its entry as it was, and the
        // loop goes on to the next.
        for (std::size_t entry = 0; entry < m_pictures.size(); ++entry) {
            OpenPictureDialog1->setWindowTitle(titles[entry]);
            // The system's own form of a full path (backslashes on Windows, as
            // the older programs wrote it into shemes).
            if (std::optional<QString> chosen = desktop::ChosenFile(*OpenPictureDialog1))
                m_pictures[entry] = QDir::toNativeSeparators(QFileInfo(*chosen).absoluteFilePath());
        }
        // The file is looked for again because it may have been removed since the start; then
        // there is nothing to lose and writing goes ahead. The choices made above are already in
        // m_pictures and serve this session even if the write is refused.
        if (m_shemesUnread && QFileInfo(ShemesFileName()).isFile())
            desktop::ThrowWriteFailure(
                ShemesFileName(),
                QStringLiteral("его не удалось прочитать при запуске программы, и новая запись "
                               "стёрла бы его содержимое; файл не изменён"));
        WriteShemesFile(ShemesFileName(), m_pictures);
        // Reached only when the write did not throw, so a failed write leaves the protection on.
        m_shemesUnread = false;
    });
}

calc::WheelTexts TForm1::RunTexts() const
{
    return common::ReadWheelTexts(WheelControls());
}

// The label was laid out around "---", so it is resized to fit the new text. Setting the flag is
// what makes btn1Click keep the inputs.
void TForm1::SetResultText(const std::string &text)
{
    lbl9->setText(QString::fromStdString(text));
    lbl9->adjustSize();
    m_resultShown = true;
}

void TForm1::ShowMessage(const std::string &text)
{
    desktop::ShowMessage(QString::fromStdString(text), this);
}

void TForm1::FocusField(calc::InputField field)
{
    desktop::FocusFailedField(FieldControl(field));
}

// Dereferences the control pointers, so it may be called only after CreateControls. Both variant
// lists are handed over, whichever is visible.
common::WheelControls TForm1::WheelControls() const
{
    return {*ComboBox1, *edt2, *edt3, *edt4, *edt6, *cbPZ, *cbKZ};
}

// This window has the wheel's fields only; the hob's are the plunge calculator's.
QWidget *TForm1::FieldControl(calc::InputField field) const
{
    return common::WheelFieldControl(WheelControls(), field);
}

} // namespace los
