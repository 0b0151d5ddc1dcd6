#include "Unit1.h"

#include "desktop/application.h"
#include "desktop/dialogs.h"
#include "desktop/enter_key.h"
#include "desktop/error_report.h"
#include "desktop/message_box.h"
#include "desktop/user_file.h"
#include "desktop/window_placement.h"
#include "picture_dialog.h"
#include "viewer/view.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace los {

namespace {

const QString kNoSchemeMessage = QStringLiteral(
    "Нет файла со схемой!\rВоспользуйтесь кнопкой \"Выбор файла\" для его задания.");

QStringList NumberItems(std::initializer_list<int> numbers)
{
    QStringList items;
    for (int number : numbers)
        items << QString::number(number);
    return items;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, desktop::kFixedMainWindowFlags)
    , OpenPictureDialog1([this] { return createPictureDialog(); })
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Расчёт величины врезания"));
    setFont(desktop::TahomaFont());
    setFixedSize(568, 273);
    createControls();
    describeForAccessibility();
    createConnections();
    desktop::CentreOnScreen(*this);
    desktop::PlaceOnceFramed(*this);
    desktop::EnterPressesFocusedButton(*this);
    edt2->setFocus();
    FormCreate();
}

TForm1::~TForm1() = default;

QLabel *TForm1::createLabel(const char *name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLineEdit *TForm1::createEdit(const char *name, int top)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(281, top, 121, 21);
    return edit;
}

QComboBox *TForm1::createComboBox(const char *name, const QStringList &items, const QRect &geometry)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    box->addItems(items);
    box->setCurrentIndex(0);
    box->setGeometry(geometry);
    return box;
}

QPushButton *TForm1::createButton(const char *name, const QString &text, const QRect &geometry)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

void TForm1::createControls()
{
    lbl10 = new QLabel(
        QStringLiteral("Расчёт величины врезания при радиально-осевом зубофрезеровании"), this);
    lbl10->setObjectName(QStringLiteral("lbl10"));
    lbl10->setTextFormat(Qt::PlainText);
    lbl10->setFont(desktop::TitleFont());
    lbl10->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette titlePalette = lbl10->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::blue);
    lbl10->setPalette(titlePalette);
    lbl10->setGeometry(0, 0, 568, 19);

    lbl1 = createLabel("lbl1", QStringLiteral("Выберите  тип обрабатываемого колеса"), 65, 31);
    ComboBox1 = createComboBox("ComboBox1",
        {QStringLiteral("Прямозубое колесо"), QStringLiteral("Косозубое колесо")},
        QRect(279, 27, 145, 21));

    lbl2 = createLabel("lbl2", QStringLiteral("Число зубьев колеса"), 164, 56);
    lbl7 = createLabel("lbl7", QStringLiteral("шт."), 408, 58);
    edt2 = createEdit("edt2", 53);

    lbl3 = createLabel("lbl3", QStringLiteral("Угол наклона зубьев  В1"), 144, 81);
    lbl11 = createLabel("lbl11", QStringLiteral("град."), 408, 84);
    edt3 = createEdit("edt3", 79);

    lbl4 = createLabel("lbl4", QStringLiteral("Модуль"), 232, 107);
    lbl12 = createLabel("lbl12", QStringLiteral("мм"), 408, 110);
    edt4 = createEdit("edt4", 105);

    lbl6 = createLabel(
        "lbl6", QStringLiteral("Величина подачи (встречное: -S,  попутное: +S)"), 23, 133);
    lbl13 = createLabel("lbl13", QStringLiteral("мм/об"), 408, 136);
    edt6 = createEdit("edt6", 131);

    lbl8 = createLabel("lbl8", QStringLiteral("Номер варианта обработки"), 129, 159);
    cbPZ = createComboBox(
        "cbPZ", NumberItems({1, 2, 3, 4, 11, 22, 33, 44}), QRect(282, 156, 112, 21));
    cbKZ = createComboBox("cbKZ",
        NumberItems({1, 2, 3, 4, 5, 6, 7, 8, 11, 22, 33, 44, 55, 66, 77, 88}),
        QRect(282, 156, 112, 21));
    cbKZ->hide();

    btn2 = createButton("btn2", QStringLiteral("Выбор схемы"), QRect(405, 154, 79, 25));
    BitBtn1 = createButton("BitBtn1", QStringLiteral("Выбор файлов"), QRect(483, 154, 82, 25));
    btn1 = createButton("btn1", QStringLiteral("Произвести расчёт Los "), QRect(269, 185, 139, 25));

    lbl14 = createLabel("lbl14", QStringLiteral("Длина вектора Los"), 227, 224);
    lbl9 = createLabel("lbl9", QStringLiteral("---"), 329, 225);
    // The result can be selected and copied, by mouse and by keyboard.
    lbl9->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    QWidget *tabOrder[]
        = {edt2, edt3, edt4, edt6, btn1, btn2, ComboBox1, cbPZ, cbKZ, BitBtn1, lbl9};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TForm1::describeForAccessibility()
{
    lbl1->setBuddy(ComboBox1);
    lbl2->setBuddy(edt2);
    lbl3->setBuddy(edt3);
    lbl4->setBuddy(edt4);
    lbl6->setBuddy(edt6);
    lbl8->setBuddy(cbPZ);
    ComboBox1->setAccessibleName(QStringLiteral("Тип обрабатываемого колеса"));
    edt2->setAccessibleName(QStringLiteral("Число зубьев колеса, шт."));
    edt3->setAccessibleName(QStringLiteral("Угол наклона зубьев В1, град."));
    edt4->setAccessibleName(QStringLiteral("Модуль, мм"));
    edt6->setAccessibleName(QStringLiteral("Величина подачи (встречное: -S, попутное: +S), мм/об"));
    cbPZ->setAccessibleName(QStringLiteral("Номер варианта обработки прямозубого колеса"));
    cbKZ->setAccessibleName(QStringLiteral("Номер варианта обработки косозубого колеса"));
    btn2->setAccessibleName(QStringLiteral("Выбор схемы"));
    BitBtn1->setAccessibleName(QStringLiteral("Выбор файлов"));
    btn1->setAccessibleName(QStringLiteral("Произвести расчёт Los"));
    // The result label's shown text is what a screen reader reads; only a
    // description names it.
    lbl9->setAccessibleDescription(QStringLiteral("Длина вектора Los"));
}

std::unique_ptr<PictureDialog> TForm1::createPictureDialog()
{
    auto dialog = std::make_unique<PictureDialog>(this);
    dialog->setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog->setAccessibleName(QStringLiteral("Выбор файла со схемой"));
    return dialog;
}

void TForm1::createConnections()
{
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm1::ComboBox1Change);
    connect(btn1, &QPushButton::clicked, this, &TForm1::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TForm1::btn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    for (QLineEdit *edit : {edt2, edt3, edt4, edt6})
        connect(edit, &QLineEdit::returnPressed, this, &TForm1::btn1Click);
}

void TForm1::SetViewer(viewer::TForm2 *viewer)
{
    m_viewer = viewer;
}

void TForm1::FormCreate()
{
    desktop::Guarded(this, [&] {
        try {
            if (std::optional<SchemePictureList> remembered = ReadShemesFile(ShemesFileName()))
                m_schemePictures = *remembered;
        } catch (...) {
            // A file that holds something we could not read is not to be
            // overwritten with the defaults later.
            m_shemesUnread = QFileInfo(ShemesFileName()).isFile();
            throw;
        }
    });
}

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
    desktop::Guarded(this,
        [&] { calc::LosCalcRun(RunTexts(), *this, desktop::DecimalSeparator().toStdString()); });
}

void TForm1::btn2Click()
{
    desktop::Guarded(this, [&] {
        if (!m_viewer)
            return;
        m_viewer->setWindowTitle(ComboBox1->currentText());
        const int position = ComboBox1->currentIndex();
        bool loaded = false;
        if (position >= 0 && position < int(m_schemePictures.size())) {
            try {
                m_viewer->LoadPicture(m_schemePictures[std::size_t(position)]);
                loaded = true;
            } catch (const std::exception &) {
                // Whatever the reason, the user is told to choose the file.
            }
        }
        if (!loaded) {
            desktop::ShowMessage(kNoSchemeMessage, this);
            return;
        }
        m_viewer->ShowModal();
    });
}

void TForm1::BitBtn1Click()
{
    desktop::Guarded(this, [&] {
        const QString titles[] = {QStringLiteral("Выбор схемы для прямозубого колеса"),
            QStringLiteral("Выбор схемы для косозубого колеса")};
        for (std::size_t entry = 0; entry < m_schemePictures.size(); ++entry) {
            OpenPictureDialog1->setWindowTitle(titles[entry]);
            if (std::optional<QString> chosen = desktop::ChosenFile(*OpenPictureDialog1))
                m_schemePictures[entry] = QFileInfo(*chosen).absoluteFilePath();
        }
        if (m_shemesUnread && QFileInfo(ShemesFileName()).isFile())
            desktop::ThrowWriteFailure(ShemesFileName(),
                QStringLiteral("его не удалось прочитать при запуске программы, и новая запись "
                               "стёрла бы его содержимое; файл не изменён"));
        WriteShemesFile(ShemesFileName(), m_schemePictures);
        m_shemesUnread = false;
    });
}

calc::WheelTexts TForm1::RunTexts() const
{
    calc::WheelTexts texts;
    texts.kind = ComboBox1->currentIndex() == 0 ? calc::WheelKind::Spur : calc::WheelKind::Helical;
    texts.Z = edt2->text().toStdString();
    texts.B = edt3->text().toStdString();
    texts.m = edt4->text().toStdString();
    texts.S = edt6->text().toStdString();
    texts.variant
        = (texts.kind == calc::WheelKind::Spur ? cbPZ : cbKZ)->currentText().toStdString();
    return texts;
}

void TForm1::SetResultText(const std::string &text)
{
    lbl9->setText(QString::fromStdString(text));
    lbl9->adjustSize();
}

void TForm1::ShowMessage(const std::string &text)
{
    desktop::ShowMessage(QString::fromStdString(text), this);
}

} // namespace los
