/*
 * Builds the plunge form from a table of controls and carries data between its fields and the
 * calculation. A click on the calculate button, or Enter in a field, gathers the raw texts in
 * RunTexts and passes them to calc::CalcAllRun, which answers through the calc::PlungeWindow
 * overrides at the end of the class. The wheel kind decides which variant list shows, whether the
 * slant can be typed and which scheme picture opens. The other windows are borrowed, so
 * AttachWindows has to run before the buttons and menu entries that open them are used.
 */
#include "main.h"

#include "protocol_text.h"
#include "protokol.h"
#include "viewer/view.h"

#include "common/scheme_pictures.h"
#include "common/wheel_lists.h"
#include "desktop/decimal_key.h"
#include "desktop/decimal_separator.h"
#include "desktop/enter_key.h"
#include "desktop/error_report.h"
#include "desktop/field_focus.h"
#include "desktop/fonts.h"
#include "desktop/form_kit.h"
#include "desktop/form_menu.h"
#include "desktop/help_window.h"
#include "desktop/message_box.h"
#include "desktop/window_placement.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

namespace plunge {

namespace {

const QString kHowToSetPictures
    = QStringLiteral("Воспользуйтесь кнопкой \"Выбор файлов изображений\" для его задания.");

// Works on a copy of the field's palette, so its other colours stay. QPalette::All sets the colour
// for the disabled state too; edt3 is disabled for a spur wheel and would otherwise keep that
// state's own base colour.
void SetFieldColour(QLineEdit *field, const QColor &colour)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::All, QPalette::Base, colour);
    field->setPalette(palette);
}

} // namespace

// The order matters. The page comes first because the controls lie on it, and CreateControls comes
// before the steps that use the control pointers, which are null until then. Signals are connected
// after the combo boxes are filled, so filling them does not reach ComboBox1Change.
TForm1::TForm1(QWidget *parent)
    : QWidget(parent, desktop::kFixedMainWindowFlags)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Расчёт величины врезания"));
    setFont(desktop::TahomaFont());
    // The window is drawn in the button face colour.
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    // The coordinates in CreateControls are relative to this page and must stay inside it: the
    // lowest control, BitBtn3, ends at 548 + 25 = 573 of 587, and the buttons on the right at 510
    // + 91 = 601 of 612.
    m_page = desktop::MakeFormPage(*this, QSize(612, 587));
    CreateControls();
    NameControls();
    SetTabOrder();
    CreateConnections();
    CreateMenu();
    desktop::CentreOnScreen(*this);
    desktop::EnterPressesFocusedButton(*this);
    desktop::KeypadDecimalKeyTypesSeparator(*this);
    FormCreate();
}

// Each row gives the address of the member to set, the object name, the text, the position and,
// where needed, a size and list items. cbPZ and cbKZ take the same place on purpose, so just one
// of them may be visible at a time.
void TForm1::CreateControls()
{
    QWidget &page = *m_page;
    lbl10 = desktop::MakeTitle(
        page, "lbl10",
        QStringLiteral("Расчёт рациональной величины врезания при радиально-осевом "
                       "зубофрезеровании колёс червячно-модульными фрезами"),
        QRect(0, 0, 612, 38), true);

    // clang-format off
    desktop::MakeControls(page, {
        {&lbl1,      "lbl1",      "Вид обрабатываемого колеса", {223, 58}},
        {&ComboBox1, "ComboBox1", {}, {381, 54}, {145, 21}, common::WheelKindItems()},
        {&lbl2,      "lbl2",      "Число зубьев колеса", {272, 83}},
        {&lbl7,      "lbl7",      "шт.", {510, 88}},
        {&edt2,      "edt2",      {}, {383, 80}, {121, 21}},
        {&Label4,    "Label4",    "Угол наклона винтовой линии  зубьев колеса "
                                  "на делительном цилиндре ", {6, 111}},
        {&lbl11,     "lbl11",     "градус", {510, 111}},
        {&edt3,      "edt3",      "0", {383, 106}, {121, 21}},
        {&lbl4,      "lbl4",      "Модуль", {337, 137}},
        {&lbl12,     "lbl12",     "мм", {510, 137}},
        {&edt4,      "edt4",      {}, {383, 132}, {121, 21}},
        {&lbl6,      "lbl6",      "Величина подачи", {288, 163}},
        {&lbl13,     "lbl13",     "мм/об", {510, 163}},
        {&edt6,      "edt6",      {}, {383, 158}, {121, 21}},
        {&lbl5,      "lbl5",      "Возможные варианты относительного движения "
                                  "червячно-модульной фрезы и колеса", {57, 192}},
        {&Button1,   "Button1",   "Варианты", {510, 184}, {91, 25}},
        {&lbl8,      "lbl8",      "Номер варианта зубофрезерования колеса "
                                  "червячно-модульной фрезой", {8, 222}},
        {&cbPZ,      "cbPZ",      {}, {384, 219}, {121, 21}, common::SpurVariantItems()},
        {&cbKZ,      "cbKZ",      {}, {384, 219}, {121, 21}, common::HelicalVariantItems()},
        {&btn2,      "btn2",      "Выбор схемы", {510, 217}, {91, 25}},
        {&lbl15,     "lbl15",     "Наружный диаметр новой червячно-модульной фрезы",
                                  {102, 250}},
        {&Label1,    "Label1",    "мм", {513, 249}},
        {&Edit1,     "Edit1",     {}, {384, 246}, {121, 21}},
        {&lbl17,     "lbl17",     "Число стружечных канавок червячно-модульной фрезы",
                                  {91, 279}},
        {&Label2,    "Label2",    "шт.", {513, 279}},
        {&Edit2,     "Edit2",     {}, {384, 273}, {121, 21}},
        {&lbl19,     "lbl19",     "Задний угол зубъев червячно-модульной фрезы", {129, 305}},
        {&Label3,    "Label3",    "градус", {513, 303}},
        {&Edit3,     "Edit3",     {}, {384, 300}, {121, 21}},
        {&lbl21,     "lbl21",     "Число заходов винтовой зубъев червячно-модульной фрезы",
                                  {62, 331}},
        {&Label11,   "Label11",   "шт.", {513, 330}},
        {&Edit7,     "Edit7",     {}, {384, 327}, {121, 21}},
        // Two lines: too long for the room left of its field.
        {&lbl23,     "lbl23",     "Отношение шагового угла положения расчётного сечения \n"
                                  "и искомого угла зубъев червячно-модульной фрезы", {76, 355}},
        {&Label7,    "Label7",    "0,10...0,25", {513, 360}},
        {&Edit4,     "Edit4",     {}, {384, 357}, {121, 21}},
        {&Label6,    "Label6",    "Коэффициент высоты головки зуба колеса", {159, 393}},
        {&Edit5,     "Edit5",     {}, {384, 387}, {121, 21}},
        {&Label8,    "Label8",    "Коэффициент радиального зазора", {204, 420}},
        {&Edit6,     "Edit6",     {}, {384, 414}, {121, 21}},
        {&lbl3,      "lbl3",      "Для корректной работы программы дробное значение числа "
                                  "следует вводить после запятой", {80, 448}},
        {&BitBtn2,   "BitBtn2",   "Произвести расчёт  величины врезания", {208, 477}, {238, 25}},
        {&Label12,   "Label12",   "Величина врезания, мм", {271, 512}},
        {&Label13,   "Label13",   "---", {405, 512}},
        {&BitBtn3,   "BitBtn3",   "Посмотреть протокол результатов расчёта",
                                  {213, 548}, {253, 25}},
    });
    // clang-format on

    // A spur wheel, chosen at first, has no slant and uses the spur variants.
    edt3->setEnabled(false);
    // Repeats by hand what ComboBox1Change does for index 0, since that handler is not connected
    // yet. Keep the two in step.
    SetFieldColour(edt3, palette().color(QPalette::Button));
    cbKZ->setVisible(false);
    // The two-line label is as large as both its lines; the hint on a grey ground.
    lbl23->setWordWrap(true);
    // The 1000 pixel box is meant to be wider than either line, so the text breaks at its own line
    // feed alone. The label then gets the measured size plus 2 pixels of width.
    lbl23->resize(QFontMetrics(lbl23->font())
                      .boundingRect(QRect(0, 0, 1000, 100), Qt::AlignLeft, lbl23->text())
                      .size()
                  + QSize(2, 0));
    QPalette silver = lbl3->palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    lbl3->setPalette(silver);
    // A label does not paint its background by default, so without this the grey set above would
    // not show.
    lbl3->setAutoFillBackground(true);
    desktop::MarkResult(*Label13, *Label12);
    // Stays disabled until a calculation enables it through SetProtocolButtonEnabled.
    BitBtn3->setEnabled(false);
}

// Each row ties a caption to its field and, where there is one, to the unit or range label on the
// right. lbl8 appears twice because it captions both variant lists.
void TForm1::NameControls()
{
    // clang-format off
    desktop::NameFields({
        {lbl1,   ComboBox1},
        {lbl2,   edt2,  lbl7},
        {Label4, edt3,  lbl11},
        {lbl4,   edt4,  lbl12},
        {lbl6,   edt6,  lbl13},
        {lbl8,   cbPZ},
        {lbl8,   cbKZ},
        {lbl15,  Edit1, Label1},
        {lbl17,  Edit2, Label2},
        {lbl19,  Edit3, Label3},
        {lbl21,  Edit7, Label11},
        {lbl23,  Edit4, Label7},
        {Label6, Edit5},
        {Label8, Edit6},
    });
    // clang-format on
}

void TForm1::CreateConnections()
{
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm1::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm1::VariantClick);
    connect(btn2, &QPushButton::clicked, this, &TForm1::ShemeClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::CalcAllClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm1::ProtokolClick);
    // Enter in any field runs the calculation, as the button does.
    for (QLineEdit *field :
         {edt2, edt3, edt4, edt6, Edit1, Edit2, Edit3, Edit7, Edit4, Edit5, Edit6})
        connect(field, &QLineEdit::returnPressed, this, &TForm1::CalcAllClick);
}

// The help is looked up inside the lambda, when the entry is chosen. Calling Help() here would
// throw, because m_help is still null while the constructor runs.
void TForm1::CreateMenu()
{
    desktop::MakeFormMenu(*this, *m_page, m_lastInputs,
                          [this] { desktop::ShowHelp(*this, Help()); },
                          {QStringLiteral("«Расчёт величины врезания» (tavrel2)"),
                           {QString::fromLatin1(kProtocolFileName), m_lastInputs.FileName()}});
}

// Both variant lists are in the chain side by side. Qt passes over hidden and disabled widgets, so
// Tab goes from btn2 to whichever list is showing and skips edt3 for a spur wheel.
void TForm1::SetTabOrder()
{
    desktop::SetTabOrder({ComboBox1, edt2, edt3, edt4, edt6, Button1, btn2, cbKZ, cbPZ, Edit1,
                          Edit2, Edit3, Edit7, Edit4, Edit5, Edit6, BitBtn2, BitBtn3});
}

// Stores the pointers without taking ownership; the caller keeps the objects alive while this
// window can use them.
void TForm1::AttachWindows(viewer::TForm2 *viewer, desktop::FirstUse<TForm3> *protocolWindow,
                           desktop::FirstUse<desktop::HelpWindow> *help)
{
    m_viewer = viewer;
    m_protocolWindow = protocolWindow;
    m_help = help;
}

viewer::TForm2 &TForm1::Viewer() const
{
    return viewer::AttachedViewer(m_viewer);
}

TForm3 &TForm1::ProtocolWindow() const
{
    if (!m_protocolWindow)
        throw std::logic_error("Окно протокола не создано.");
    return m_protocolWindow->Get();
}

// Returns the holder and not the window, so asking for it does not create the help.
desktop::FirstUse<desktop::HelpWindow> &TForm1::Help() const
{
    if (!m_help)
        throw std::logic_error("Справка не создана.");
    return *m_help;
}

void TForm1::FormCreate()
{
    m_pictures.spurScheme = common::SpurSchemeFile();
    m_pictures.helicalScheme = common::HelicalSchemeFile();
    m_pictures.variants = common::VariantsPictureFile();
}

// Index 0 is the spur wheel; any other index is handled as helical. Choosing spur overwrites the
// slant with 0, and going back does not restore it: 15 typed for a helical wheel reads 0 after
// switching to spur and back.
void TForm1::ComboBox1Change()
{
    desktop::Guarded(this, [&] {
        const bool spur = ComboBox1->currentIndex() == 0;
        cbPZ->setVisible(spur);
        cbKZ->setVisible(!spur);
        edt3->setEnabled(!spur);
        if (spur) {
            edt3->setText(QStringLiteral("0"));
            SetFieldColour(edt3, palette().color(QPalette::Button));
        } else {
            SetFieldColour(edt3, Qt::white);
        }
    });
}

void TForm1::VariantClick()
{
    desktop::Guarded(this, [&] {
        Viewer().ShowPicture(QStringLiteral("Варианты"), m_pictures.variants,
                             QStringLiteral("Нет файла с вариантами!\r") + kHowToSetPictures, this);
    });
}

// Position 0 gives the spur scheme and 1 the helical one. At any other position, such as -1 when
// nothing is selected, the viewer is handed an empty optional instead of a path.
void TForm1::ShemeClick()
{
    desktop::Guarded(this, [&] {
        const int position = ComboBox1->currentIndex();
        std::optional<QString> scheme;
        if (position == 0 || position == 1)
            scheme = position == 0 ? m_pictures.spurScheme : m_pictures.helicalScheme;
        Viewer().ShowPicture(ComboBox1->currentText(), scheme,
                             QStringLiteral("Нет файла со схемой!\r") + kHowToSetPictures, this);
    });
}

// CalcAllRun reports by calling back into this object, and SetResultText raises m_resultShown. The
// flag is cleared first so that an earlier result does not count for this run.
void TForm1::CalcAllClick()
{
    m_resultShown = false;
    desktop::Guarded(this, [&] {
        calc::CalcAllRun(RunTexts(), *this, desktop::DecimalSeparator().toStdString(),
                         kProtocolFileName);
    });
    // A run that ends without a result leaves the inputs kept from the last good one in place.
    if (m_resultShown)
        m_lastInputs.Keep(*m_page);
    // Below the fields, out of view where the form scrolls.
    desktop::BringIntoView({Label12, Label13, BitBtn3});
}

// The file is read anew on each click, before the window's text is replaced. If reading throws,
// the window keeps its old text and is not opened.
void TForm1::ProtokolClick()
{
    desktop::Guarded(this, [&] {
        TForm3 &window = ProtocolWindow();
        window.LoadText(ReadProtocolFile(QString::fromLatin1(kProtocolFileName)));
        window.ShowModal();
    });
}

// The wheel part is a base of PlungeTexts, so it is assigned as a whole first and the hob fields
// follow. Texts go over as typed, unparsed. The Edit numbers do not follow the field order: Edit7
// is i, while Edit4 is tau.
calc::PlungeTexts TForm1::RunTexts() const
{
    calc::PlungeTexts texts;
    static_cast<calc::WheelTexts &>(texts) = common::ReadWheelTexts(WheelControls());
    texts.wheelType = ComboBox1->currentText().toStdString();
    texts.da0 = Edit1->text().toStdString();
    texts.z0 = Edit2->text().toStdString();
    texts.a0 = Edit3->text().toStdString();
    texts.tau = Edit4->text().toStdString();
    texts.ha1 = Edit5->text().toStdString();
    texts.ca1 = Edit6->text().toStdString();
    texts.i = Edit7->text().toStdString();
    return texts;
}

void TForm1::SetProtocolButtonEnabled(bool enabled)
{
    BitBtn3->setEnabled(enabled);
}

// The label is placed by coordinates and was sized for its first text, so it is resized to fit the
// new one. Raising the flag tells CalcAllClick that the run gave a result.
void TForm1::SetResultText(const std::string &text)
{
    Label13->setText(QString::fromStdString(text));
    Label13->resize(Label13->sizeHint());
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

// Holds references, so it may be called only after CreateControls. The order of the entries has to
// match the members of common::WheelControls.
common::WheelControls TForm1::WheelControls() const
{
    return {*ComboBox1, *edt2, *edt3, *edt4, *edt6, *cbPZ, *cbKZ};
}

// The reverse of the reading in RunTexts: a failed tau must lead to Edit4, the field it was read
// from, so change both together. Wheel fields are tried first; a field with no control on this
// form gives null.
QWidget *TForm1::FieldControl(calc::InputField field) const
{
    if (QWidget *wheel = common::WheelFieldControl(WheelControls(), field))
        return wheel;
    using enum calc::InputField;
    switch (field) {
    case da0:
        return Edit1;
    case z0:
        return Edit2;
    case a0:
        return Edit3;
    case i:
        return Edit7;
    case tau:
        return Edit4;
    case ha1:
        return Edit5;
    case ca1:
        return Edit6;
    default:
        return nullptr;
    }
}

} // namespace plunge
