// The protocol window TForm3: shows the last calculation protocol and saves a
// copy of it or prints it.
#pragma once

#include "desktop/first_use.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <memory>

class QFileDialog;
class QPlainTextEdit;
class QToolBar;
class QToolButton;

namespace plunge {

class ProtocolPrinter;

class TForm3 : public QDialog
{
public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    // Replaces the text area's content.
    void LoadText(const QString &text);
    // Modal showing; returns when the window is closed.
    void ShowModal();

    // Handlers.
    void SaveClick();
    void PrintClick();
    void CloseClick();

    QToolBar *ToolBar1 = nullptr;
    QToolButton *ToolButton1 = nullptr;
    QToolButton *ToolButton2 = nullptr;
    QToolButton *ToolButton3 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    // Made when a copy is first saved; it keeps its folder and file type after.
    desktop::FirstUse<QFileDialog> SaveDialog1;
    // The printer chosen in the set-up dialog, kept from one printing to the
    // next; made on first use, as it loads the printing module.
    desktop::FirstUse<ProtocolPrinter> Printer1;
    // 0 a printer, 1 a red cross, 2 a diskette.
    QList<QIcon> ImageList1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CreateControls();
    void NameControls();
    void SetKeys();
    void CreateConnections();
    std::unique_ptr<QFileDialog> CreateSaveDialog();
};

} // namespace plunge
