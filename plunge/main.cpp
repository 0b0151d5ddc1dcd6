#include "main.h"

#include "protocol_text.h"
#include "protokol.h"
#include "viewer/view.h"

#include "desktop/application.h"
#include "desktop/enter_key.h"
#include "desktop/error_report.h"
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

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->resize(label->sizeHint());
    return label;
}

QLineEdit *MakeEdit(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(left, top, width, height);
    return edit;
}

QComboBox *MakeList(QWidget *parent, const char *name, const QStringList &items, const QRect &place)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->addItems(items);
    list->setCurrentIndex(0);
    list->setGeometry(place);
    return list;
}

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

// The field's label names it for the keyboard and for a screen reader.
void NameField(QLabel *label, QWidget *field, const QString &unit = {})
{
    label->setBuddy(field);
    QString name = label->text().simplified();
    if (!unit.isEmpty())
        name += QStringLiteral(", ") + unit;
    field->setAccessibleName(name);
}

void SetFieldColour(QLineEdit *field, const QColor &colour)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::All, QPalette::Base, colour);
    field->setPalette(palette);
}

} // namespace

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
    setFixedSize(612, 587);
    CreateControls();
    CreateConnections();
    SetTabOrder();
    desktop::CentreOnScreen(*this);
    desktop::PlaceOnceFramed(*this);
    desktop::EnterPressesFocusedButton(*this);
    FormCreate();
}

void TForm1::CreateControls()
{
    lbl10 = new QLabel(QStringLiteral("Расчёт рациональной величины врезания при радиально-осевом "
                                      "зубофрезеровании колёс червячно-модульными фрезами"),
        this);
    lbl10->setObjectName(QStringLiteral("lbl10"));
    lbl10->setTextFormat(Qt::PlainText);
    lbl10->setGeometry(0, 0, 612, 38);
    lbl10->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbl10->setWordWrap(true);
    lbl10->setFont(desktop::TitleFont());
    QPalette titlePalette = lbl10->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::blue);
    lbl10->setPalette(titlePalette);

    lbl1 = MakeLabel(this, "lbl1", QStringLiteral("Вид обрабатываемого колеса"), 223, 58);
    ComboBox1 = MakeList(this, "ComboBox1",
        {QStringLiteral("Прямозубое колесо"), QStringLiteral("Косозубое колесо")},
        QRect(381, 54, 145, 21));

    lbl2 = MakeLabel(this, "lbl2", QStringLiteral("Число зубьев колеса"), 272, 83);
    lbl7 = MakeLabel(this, "lbl7", QStringLiteral("шт."), 510, 88);
    edt2 = MakeEdit(this, "edt2", 383, 80, 121, 21);

    Label4 = MakeLabel(this, "Label4",
        QStringLiteral("Угол наклона винтовой линии  зубьев колеса на делительном цилиндре "), 6,
        111);
    lbl11 = MakeLabel(this, "lbl11", QStringLiteral("градус"), 510, 111);
    edt3 = MakeEdit(this, "edt3", 383, 106, 121, 21);
    edt3->setText(QStringLiteral("0"));
    edt3->setEnabled(false);
    SetFieldColour(edt3, palette().color(QPalette::Button));

    lbl4 = MakeLabel(this, "lbl4", QStringLiteral("Модуль"), 337, 137);
    lbl12 = MakeLabel(this, "lbl12", QStringLiteral("мм"), 510, 137);
    edt4 = MakeEdit(this, "edt4", 383, 132, 121, 21);

    lbl6 = MakeLabel(this, "lbl6", QStringLiteral("Величина подачи"), 288, 163);
    lbl13 = MakeLabel(this, "lbl13", QStringLiteral("мм/об"), 510, 163);
    edt6 = MakeEdit(this, "edt6", 383, 158, 121, 21);

    lbl5 = MakeLabel(this, "lbl5",
        QStringLiteral("Возможные варианты относительного движения червячно-модульной "
                       "фрезы и колеса"),
        57, 192);
    Button1 = MakeButton(this, "Button1", QStringLiteral("Варианты"), QRect(510, 184, 91, 25));

    lbl8 = MakeLabel(this, "lbl8",
        QStringLiteral("Номер варианта зубофрезерования колеса червячно-модульной фрезой"), 8, 222);
    cbPZ = MakeList(this, "cbPZ",
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
            QStringLiteral("11"), QStringLiteral("22"), QStringLiteral("33"), QStringLiteral("44")},
        QRect(384, 219, 121, 21));
    cbKZ = MakeList(this, "cbKZ",
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
            QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
            QStringLiteral("11"), QStringLiteral("22"), QStringLiteral("33"), QStringLiteral("44"),
            QStringLiteral("55"), QStringLiteral("66"), QStringLiteral("77"), QStringLiteral("88")},
        QRect(384, 219, 121, 21));
    cbKZ->setVisible(false);
    btn2 = MakeButton(this, "btn2", QStringLiteral("Выбор схемы"), QRect(510, 217, 91, 25));

    lbl15 = MakeLabel(
        this, "lbl15", QStringLiteral("Наружный диаметр новой червячно-модульной фрезы"), 102, 250);
    Label1 = MakeLabel(this, "Label1", QStringLiteral("мм"), 513, 249);
    Edit1 = MakeEdit(this, "Edit1", 384, 246, 121, 21);

    lbl17 = MakeLabel(this, "lbl17",
        QStringLiteral("Число стружечных канавок червячно-модульной фрезы"), 91, 279);
    Label2 = MakeLabel(this, "Label2", QStringLiteral("шт."), 513, 279);
    Edit2 = MakeEdit(this, "Edit2", 384, 273, 121, 21);

    lbl19 = MakeLabel(
        this, "lbl19", QStringLiteral("Задний угол зубъев червячно-модульной фрезы"), 129, 305);
    Label3 = MakeLabel(this, "Label3", QStringLiteral("градус"), 513, 303);
    Edit3 = MakeEdit(this, "Edit3", 384, 300, 121, 21);

    lbl21 = MakeLabel(this, "lbl21",
        QStringLiteral("Число заходов винтовой зубъев червячно-модульной фрезы"), 62, 331);
    Label11 = MakeLabel(this, "Label11", QStringLiteral("шт."), 513, 330);
    Edit7 = MakeEdit(this, "Edit7", 384, 327, 121, 21);

    // Two lines, broken where the form breaks them.
    lbl23 = MakeLabel(this, "lbl23",
        QStringLiteral("Отношение шагового угла положения расчётного сечения \n"
                       "и искомого угла зубъев червячно-модульной фрезы"),
        76, 355);
    lbl23->setWordWrap(true);
    lbl23->resize(QFontMetrics(lbl23->font())
                      .boundingRect(QRect(0, 0, 1000, 100), Qt::AlignLeft, lbl23->text())
                      .size()
        + QSize(2, 0));
    Label7 = MakeLabel(this, "Label7", QStringLiteral("0,10...0,25"), 513, 360);
    Edit4 = MakeEdit(this, "Edit4", 384, 357, 121, 21);

    Label6 = MakeLabel(
        this, "Label6", QStringLiteral("Коэффициент высоты головки зуба колеса"), 159, 393);
    Edit5 = MakeEdit(this, "Edit5", 384, 387, 121, 21);

    Label8 = MakeLabel(this, "Label8", QStringLiteral("Коэффициент радиального зазора"), 204, 420);
    Edit6 = MakeEdit(this, "Edit6", 384, 414, 121, 21);

    lbl3 = MakeLabel(this, "lbl3",
        QStringLiteral("Для корректной работы программы дробное значение числа "
                       "следует вводить после запятой"),
        80, 448);
    QPalette silver = lbl3->palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    lbl3->setPalette(silver);
    lbl3->setAutoFillBackground(true);

    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("Произвести расчёт  величины врезания"),
        QRect(208, 477, 238, 25));
    Label12 = MakeLabel(this, "Label12", QStringLiteral("Величина врезания, мм"), 271, 512);
    Label13 = MakeLabel(this, "Label13", QStringLiteral("---"), 405, 512);
    // Read by a screen reader as its text; the value can be copied.
    Label13->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Label13->setAccessibleDescription(Label12->text());
    BitBtn3 = MakeButton(this, "BitBtn3", QStringLiteral("Посмотреть протокол результатов расчёта"),
        QRect(213, 548, 253, 25));
    BitBtn3->setEnabled(false);

    NameField(lbl1, ComboBox1);
    NameField(lbl2, edt2, lbl7->text());
    NameField(Label4, edt3, lbl11->text());
    NameField(lbl4, edt4, lbl12->text());
    NameField(lbl6, edt6, lbl13->text());
    NameField(lbl8, cbPZ);
    cbKZ->setAccessibleName(cbPZ->accessibleName());
    NameField(lbl15, Edit1, Label1->text());
    NameField(lbl17, Edit2, Label2->text());
    NameField(lbl19, Edit3, Label3->text());
    NameField(lbl21, Edit7, Label11->text());
    NameField(lbl23, Edit4, Label7->text());
    NameField(Label6, Edit5);
    NameField(Label8, Edit6);
    for (QPushButton *button : {Button1, btn2, BitBtn2, BitBtn3})
        button->setAccessibleName(button->text());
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

void TForm1::SetTabOrder()
{
    QWidget *const order[] = {ComboBox1, edt2, edt3, edt4, edt6, Button1, btn2, cbKZ, cbPZ, Edit1,
        Edit2, Edit3, Edit7, Edit4, Edit5, Edit6, BitBtn2, BitBtn3};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TForm1::AttachWindows(viewer::TForm2 *viewer, desktop::FirstUse<TForm3> *protocolWindow)
{
    m_viewer = viewer;
    m_protocolWindow = protocolWindow;
}

viewer::TForm2 &TForm1::Viewer() const
{
    if (!m_viewer)
        throw std::logic_error("Окно просмотра изображений не создано.");
    return *m_viewer;
}

TForm3 &TForm1::ProtocolWindow() const
{
    if (!m_protocolWindow)
        throw std::logic_error("Окно протокола не создано.");
    return m_protocolWindow->get();
}

void TForm1::FormCreate()
{
    m_pictures.spurScheme = QStringLiteral("Прямозубые.jpg");
    m_pictures.helicalScheme = QStringLiteral("Косозубые.jpg");
    m_pictures.variants = QStringLiteral("Варианты.jpg");
}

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
        viewer::TForm2 &shown = Viewer();
        shown.setWindowTitle(QStringLiteral("Варианты"));
        try {
            shown.LoadPicture(m_pictures.variants);
        } catch (const std::exception &) {
            desktop::ShowMessage(
                QStringLiteral("Нет файла с вариантами!\r") + kHowToSetPictures, this);
            return;
        }
        shown.ShowModal();
    });
}

void TForm1::ShemeClick()
{
    desktop::Guarded(this, [&] {
        viewer::TForm2 &shown = Viewer();
        shown.setWindowTitle(ComboBox1->currentText());
        const int position = ComboBox1->currentIndex();
        bool loaded = false;
        if (position == 0 || position == 1) {
            try {
                shown.LoadPicture(position == 0 ? m_pictures.spurScheme : m_pictures.helicalScheme);
                loaded = true;
            } catch (const std::exception &) { }
        }
        if (!loaded) {
            desktop::ShowMessage(
                QStringLiteral("Нет файла со схемой!\r") + kHowToSetPictures, this);
            return;
        }
        shown.ShowModal();
    });
}

void TForm1::CalcAllClick()
{
    desktop::Guarded(this, [&] {
        calc::CalcAllRun(
            RunTexts(), *this, desktop::DecimalSeparator().toStdString(), kProtocolFileName);
    });
}

void TForm1::ProtokolClick()
{
    desktop::Guarded(this, [&] {
        TForm3 &window = ProtocolWindow();
        window.LoadText(ReadProtocolFile(QString::fromLatin1(kProtocolFileName)));
        window.ShowModal();
    });
}

calc::PlungeTexts TForm1::RunTexts() const
{
    calc::PlungeTexts texts;
    texts.kind = ComboBox1->currentIndex() == 0 ? calc::WheelKind::Spur : calc::WheelKind::Helical;
    texts.Z = edt2->text().toStdString();
    texts.B = edt3->text().toStdString();
    texts.m = edt4->text().toStdString();
    texts.S = edt6->text().toStdString();
    texts.variant
        = (texts.kind == calc::WheelKind::Spur ? cbPZ : cbKZ)->currentText().toStdString();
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

void TForm1::SetResultText(const std::string &text)
{
    Label13->setText(QString::fromStdString(text));
    Label13->resize(Label13->sizeHint());
}

void TForm1::ShowMessage(const std::string &text)
{
    desktop::ShowMessage(QString::fromStdString(text), this);
}

} // namespace plunge
