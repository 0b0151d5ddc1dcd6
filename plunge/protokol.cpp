#include "protokol.h"

#include "protocol_display.h"
#include "protocol_font.h"
#include "protocol_printer.h"
#include "protocol_text.h"
#include "toolbar_pictures.h"

#include "common/working_folder.h"
#include "desktop/dialogs.h"
#include "desktop/enter_key.h"
#include "desktop/error_report.h"
#include "desktop/file_dialog_texts.h"
#include "desktop/fonts.h"
#include "desktop/form_kit.h"
#include "desktop/message_box.h"
#include "desktop/window_placement.h"

#include <QFileDialog>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace plunge {

namespace {

constexpr int kToolButtonWidth = 80;

} // namespace

TForm3::TForm3(QWidget *parent)
    : QDialog(parent)
    , SaveDialog1([this] { return CreateSaveDialog(); })
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Протокол"));
    setFont(desktop::MsSansSerifFont());
    setSizeGripEnabled(true);

    CreateControls();
    NameControls();
    SetKeys();
    CreateConnections();

    resize(687, 584);
    desktop::CentreOnScreen(*this);
    // Under a window manager the designed size is the outer one.
    desktop::PlaceInWorkArea(*this, QSize(687, 584));
}

TForm3::~TForm3() = default;

void TForm3::CreateControls()
{
    ImageList1 = ToolBarPictures();
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolButton1 = desktop::MakeToolButton(*ToolBar1, "ToolButton1", QStringLiteral("Сохранить"),
                                          ImageList1[2], kToolButtonWidth);
    ToolButton2 = desktop::MakeToolButton(*ToolBar1, "ToolButton2", QStringLiteral("Печать"),
                                          ImageList1[0], kToolButtonWidth);
    ToolButton3 = desktop::MakeToolButton(*ToolBar1, "ToolButton3", QStringLiteral("Закрыть"),
                                          ImageList1[1], kToolButtonWidth);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(ProtocolFont());
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setPlainText(QStringLiteral("Memo1"));

    // The tool bar over the text area, which takes the rest of the window.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Memo1);
}

void TForm3::NameControls()
{
    // The tool buttons read their texts; the text area is the protocol.
    Memo1->setAccessibleName(windowTitle());
    ToolBar1->setAccessibleName(QStringLiteral("Действия с протоколом"));
    // The bar's own button for the buttons it has no room for, shown only then.
    if (auto *more = ToolBar1->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("Другие действия"));
}

void TForm3::SetKeys()
{
    // Tab leaves the text for the tool bar, as a plain-text memo does, so
    // that no tab character is typed into the protocol by mistake.
    Memo1->setTabChangesFocus(true);
    desktop::SetTabOrder({Memo1, ToolButton1, ToolButton2, ToolButton3});
    // The shortcuts press the buttons; their tool tips name the keys.
    const QList<QPair<QToolButton *, QKeySequence>> keys
        = {{ToolButton1, QKeySequence::Save}, {ToolButton2, QKeySequence::Print}};
    for (const auto &[button, key] : keys) {
        button->setShortcut(key);
        button->setToolTip(
            QStringLiteral("%1 (%2)").arg(button->text(), key.toString(QKeySequence::NativeText)));
    }
    ToolButton3->setToolTip(QStringLiteral("%1 (Esc)").arg(ToolButton3->text()));
    // Space presses a focused tool button by itself; Enter does too.
    desktop::EnterPressesFocusedButton(*this);
}

void TForm3::CreateConnections()
{
    connect(ToolButton1, &QToolButton::clicked, this, &TForm3::SaveClick);
    connect(ToolButton2, &QToolButton::clicked, this, &TForm3::PrintClick);
    connect(ToolButton3, &QToolButton::clicked, this, &TForm3::CloseClick);
}

std::unique_ptr<QFileDialog> TForm3::CreateSaveDialog()
{
    // Not the native dialog, so that it runs through the dialog seam everywhere.
    auto dialog = std::make_unique<QFileDialog>(this);
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The list shows the types by their descriptions alone.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(
        {QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все (*.*)")});
    dialog->selectNameFilter(dialog->nameFilters().front());
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    // After the first save it stays in the folder last used.
    dialog->setDirectory(common::UserFilesFolder());
    desktop::ShowFileDialogTextsWhole(*dialog);
    return dialog;
}

void TForm3::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The text area is the one control meant for typing.
    Memo1->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm3::LoadText(const QString &text)
{
    ShowProtocolText(*Memo1, text);
}

void TForm3::ShowModal()
{
    exec();
}

void TForm3::SaveClick()
{
    desktop::Guarded(this, [&] {
        const std::optional<QString> path = desktop::ChosenFile(*SaveDialog1);
        if (!path)
            return;
        WriteProtocolFile(*path, ShownProtocolText(*Memo1));
        desktop::ShowMessage(QStringLiteral("Запись произведена."), this);
    });
}

void TForm3::PrintClick()
{
    desktop::Guarded(this, [&] {
        ProtocolPrinter &printer = *Printer1;
        {
            const std::unique_ptr<QDialog> setup = printer.SetUpDialog(this);
            setup->setObjectName(QStringLiteral("PrinterSetupDialog1"));
            // Printing follows whatever the answer is.
            desktop::ExecDialog(*setup);
        }
        printer.Print(QStringLiteral("Печать протокола расчета"), ShownProtocolText(*Memo1),
                      Memo1->font());
    });
}

void TForm3::CloseClick()
{
    close();
}

} // namespace plunge
