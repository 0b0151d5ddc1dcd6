#include "viewer/view.h"

#include "desktop/fonts.h"
#include "desktop/message_box.h"
#include "desktop/window_placement.h"
#include "viewer/busy_open.h"
#include "viewer/decode_failure.h"
#include "viewer/picture_area.h"
#include "viewer/picture_loader.h"

#include <QCheckBox>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <stdexcept>

namespace viewer {

namespace {
constexpr QSize kOuterSize(625, 480);
constexpr QPoint kScreenPosition(326, 164);
constexpr int kPanelHeight = 34;
} // namespace

TForm2 &AttachedViewer(TForm2 *viewer)
{
    if (!viewer)
        throw std::logic_error("Окно просмотра изображений не создано.");
    return *viewer;
}

TForm2::TForm2(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    setFont(desktop::MsSansSerifFont());
    setSizeGripEnabled(false);
    CreateControls();
    CreateConnections();
    move(kScreenPosition);
    resize(kOuterSize);
    // Under a window manager the designed size and place are the frame's.
    desktop::PlaceInWorkArea(*this, kOuterSize, kScreenPosition);
}

void TForm2::CreateControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setFixedHeight(kPanelHeight);

    CheckBox1 = new QCheckBox(QStringLiteral("вписать в окно"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // As wide as its caption needs, where a font or style makes it wider
    // than designed.
    CheckBox1->setGeometry(9, 8, std::max(97, CheckBox1->sizeHint().width()), 17);
    CheckBox1->setChecked(false);

    // The window's own scrolling: the strip stays in place, so the check box
    // is always at hand and the whole picture lies below it.
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setWidgetResizable(true);
    ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Image1 = new PictureArea;
    Image1->setObjectName(QStringLiteral("Image1"));
    ScrollBox->setWidget(Image1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(ScrollBox, 1);
}

void TForm2::CreateConnections()
{
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm2::CheckBox1Click);
}

TForm2::Decoded TForm2::Decode(const QString &path, bool fitted, QSize bound,
                               const std::atomic<bool> *cancel)
{
    // Fitted, the picture is only ever drawn at most at `bound`, so a large
    // JPEG is decoded at the scale that covers that; its full size follows
    // when fitting is turned off.
    if (fitted) {
        const FittedPicture reduced = LoadPictureCovering(path, bound, cancel);
        return {reduced.image, reduced.natural, {}};
    }
    try {
        const Picture full = LoadPictureToShow(path, cancel);
        return {full, full.Size(), {}};
    } catch (const PictureError &error) {
        if (!error.FitsOnlyReduced())
            throw;
        // A real photo too large for this machine at full size is shown
        // fitted rather than refused.
        const FittedPicture reduced = LoadPictureCovering(path, bound, cancel);
        return {reduced.image, reduced.natural, error.Reason()};
    }
}

void TForm2::Show(const Decoded &decoded, const QString &path)
{
    Image1->SetPicture(decoded.image, decoded.natural);
    m_path = path;
    m_fullSizeRefused = decoded.fullSizeRefused;
    if (!m_fullSizeRefused.isEmpty() && !CheckBox1->isChecked()) {
        CheckBox1->setChecked(true);
        SetFitting(true);
    }
    // Every picture starts at its top left, wherever the last was scrolled.
    ScrollBox->horizontalScrollBar()->setValue(0);
    ScrollBox->verticalScrollBar()->setValue(0);
    // Hidden, the ranges follow at the next showing; shown, at once, so the
    // whole picture can always be reached.
    if (isVisible())
        FormResize();
}

void TForm2::LoadPicture(const QString &path)
{
    Show(Decode(path, Image1->Stretch(), PictureArea::ReducedBound(), nullptr), path);
}

bool TForm2::LoadNaturalSize()
{
    const QSize natural = Image1->NaturalSize();
    QString reloadFailure;
    if (m_fullSizeRefused.isEmpty()) {
        try {
            Picture full;
            const QString path = m_path;
            // Given up, the picture stays fitted.
            if (!RunWhileBusy([&full, &path](const std::atomic<bool> &cancel) {
                    full = LoadPictureToShow(path, &cancel);
                }))
                return false;
            if (full.Size() == natural) {
                Image1->SetPicture(full);
                return true;
            }
        } catch (const PictureError &error) {
            if (error.FitsOnlyReduced())
                m_fullSizeRefused = error.Reason();
            reloadFailure = QString::fromStdString(error.what());
        } catch (const std::exception &) {
            // Gone or changed since it was loaded: enlarge what is shown.
        }
    }
    if (!m_fullSizeRefused.isEmpty()) {
        desktop::ShowMessage(QStringLiteral("Рисунок «%1» нельзя показать в полный размер: %2. "
                                            "Он показан вписанным в окно.")
                                 .arg(m_path, m_fullSizeRefused),
                             this);
        return false;
    }
    // Enlarged, the picture must fit in memory as any picture must.
    if (PixelBytes(natural.width(), natural.height(), 4) > kMaxPictureBytes) {
        if (!reloadFailure.isEmpty())
            desktop::ShowMessage(reloadFailure, this);
        return false;
    }
    // The same picture, enlarged from the reduced one, so the natural size
    // and the scroll ranges stay those of the picture the user loaded.
    Image1->SetPicture(
        Image1->Picture().Image().scaled(natural, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
        natural);
    return true;
}

void TForm2::ShowModal()
{
    exec();
}

void TForm2::ShowPicture(const QString &caption, const std::optional<QString> &path,
                         const QString &failure, QWidget *messageParent)
{
    setWindowTitle(caption);
    bool loaded = false;
    QString message = failure;
    if (path) {
        try {
            Decoded decoded;
            const QString file = *path;
            const bool fitted = Image1->Stretch();
            const QSize bound = PictureArea::ReducedBound();
            // Given up with Esc: nothing shown, nothing said.
            if (!RunWhileBusy([&](const std::atomic<bool> &cancel) {
                    decoded = Decode(file, fitted, bound, &cancel);
                }))
                return;
            Show(decoded, file);
            loaded = true;
        } catch (const PictureError &error) {
            if (!error.FileMissing())
                message += QLatin1Char('\r') + QString::fromStdString(error.what());
        } catch (const std::exception &) {
            // The message says what to do about it, whatever the cause.
        }
    }
    if (!loaded) {
        desktop::ShowMessage(message, messageParent);
        return;
    }
    ShowModal();
    // Hidden, the window keeps no picture: the next one is decoded with the
    // memory to itself, never beside a large one no longer shown.
    Image1->SetPicture(Picture());
    m_path.clear();
    m_fullSizeRefused.clear();
    FormResize();
}

void TForm2::SetScrollRanges(int horizontal, int vertical)
{
    // The content's least size is what the scroll bars can reach.
    Image1->setMinimumSize(horizontal, vertical);
}

QSize TForm2::ScrollRanges() const
{
    return Image1->minimumSize();
}

void TForm2::FormResize()
{
    if (CheckBox1->isChecked())
        return;
    const QSize picture = Image1->NaturalSize();
    SetScrollRanges(picture.width(), picture.height());
}

void TForm2::CheckBox1Click()
{
    const bool fitted = CheckBox1->isChecked();
    // A picture that stays fitted keeps its box checked.
    if (!fitted && Image1->Reduced() && !LoadNaturalSize()) {
        CheckBox1->setChecked(true);
        return;
    }
    SetFitting(fitted);
}

void TForm2::SetFitting(bool fitted)
{
    Image1->SetStretch(fitted);
    if (fitted) {
        SetScrollRanges(0, 0);
        ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Image1->SetProportional(true);
    } else {
        ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        Image1->SetProportional(false);
    }
    FormResize();
}

void TForm2::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormResize();
}

} // namespace viewer
