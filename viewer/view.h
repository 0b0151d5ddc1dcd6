// The scheme picture viewer TForm2, shared by both programs. The caller sets
// the caption, loads a picture and shows the window modally.
#pragma once

#include "viewer/picture.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <atomic>
#include <optional>

class QCheckBox;
class QFrame;
class QScrollArea;

namespace viewer {

class PictureArea;

class TForm2 : public QDialog
{
public:
    explicit TForm2(QWidget *parent = nullptr);

    // Throws PictureError; the current picture stays when loading fails. The
    // picture loaded is shown from its top left; one too large for this
    // machine at full size is shown fitted into the window.
    void LoadPicture(const QString &path);
    // Modal showing; returns when the user closes the window.
    void ShowModal();
    // Captions the window and shows the picture at path modally; once closed,
    // the window lets the picture go. When there is no path or the picture
    // does not load, the user is told `failure` over messageParent instead
    // and the window stays hidden; when a file is there but cannot be shown,
    // a line more names it and why, so that nobody looks for a file that is
    // there. The picture is decoded while the windows go on painting, the
    // pointer busy (RunWhileBusy); Esc gives it up, and the window then stays
    // hidden with nothing said.
    void ShowPicture(const QString &caption, const std::optional<QString> &path,
                     const QString &failure, QWidget *messageParent);

    // Handlers.
    void FormResize();
    void CheckBox1Click();

    QFrame *Panel1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QScrollArea *ScrollBox = nullptr; // the window's own scrolling
    PictureArea *Image1 = nullptr;

    // The window's scroll ranges: how far the picture area reaches.
    QSize ScrollRanges() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // A picture decoded, on any thread, to be shown here.
    struct Decoded
    {
        Picture image;
        QSize natural;
        // Why the picture cannot be shown at full size on this machine;
        // empty where it can.
        QString fullSizeRefused;
    };
    static Decoded Decode(const QString &path, bool fitted, QSize bound,
                          const std::atomic<bool> *cancel);
    void Show(const Decoded &decoded, const QString &path);

    void CreateControls();
    void CreateConnections();
    void SetScrollRanges(int horizontal, int vertical);
    void SetFitting(bool fitted);
    // Replaces a picture decoded reduced for fitting by its full size; false
    // where it stays fitted.
    bool LoadNaturalSize();
    QString m_path;            // of the picture shown, for decoding it at full size later
    QString m_fullSizeRefused; // of the picture shown, as in Decoded
};

// The viewer a main window was given. A window given none is a fault of the
// start-up: std::logic_error, which the general error report shows.
TForm2 &AttachedViewer(TForm2 *viewer);

} // namespace viewer
