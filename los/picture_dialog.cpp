#include "picture_dialog.h"

#include "desktop/file_dialog_texts.h"
#include "viewer/picture_format.h"
#include "viewer/picture_loader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace los {

namespace {

constexpr int kPreviewSide = 200;
// Decodes at once: the one the user waits for and at most one he has moved
// on from, which cannot be stopped; a further one waits for either to end.
constexpr int kMaxDecodes = 2;
// How often finished decodes are looked for while any runs.
constexpr int kCollectMs = 15;
// How long the application's end waits for decodes still running.
constexpr auto kExitWait = std::chrono::seconds(10);

// The preview decodes still running in the process. A decode uses Qt's image
// readers and the metafile module, which go with the application, so its end
// waits for them; each decode is bounded in time.
struct RunningDecodes
{
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

RunningDecodes &Running()
{
    // Never destroyed: a decode that outlasts the wait at the end still finds
    // it.
    static auto *running = new RunningDecodes;
    return *running;
}

void WaitForRunningDecodes()
{
    RunningDecodes &running = Running();
    std::unique_lock lock(running.mutex);
    running.ended.wait_for(lock, kExitWait, [&running] { return running.count == 0; });
}

// The picture at path scaled into box; null for a file that is no picture
// that loads.
QImage PreviewImage(const QString &path, QSize box)
{
    try {
        // Decoded no larger than it is shown: a large JPEG at a reduced scale.
        const QImage picture = viewer::LoadPictureCovering(path, box).image;
        if (picture.isNull()
            || (picture.width() <= box.width() && picture.height() <= box.height()))
            return picture;
        return picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } catch (...) {
        // A file that is no picture simply has no preview; on the decoding
        // thread nothing may escape.
        return QImage();
    }
}

} // namespace

struct PictureDialog::DecodedPreviews
{
    struct Decoded
    {
        quint64 number;
        QImage picture;
    };
    std::mutex mutex;
    std::vector<Decoded> previews;
};

PictureDialog::PictureDialog(QWidget *parent)
    : QFileDialog(parent)
    , m_decoded(std::make_shared<DecodedPreviews>())
{
    static const bool waitsAtEnd = (qAddPostRoutine(WaitForRunningDecodes), true);
    Q_UNUSED(waitsAtEnd)
    setOption(QFileDialog::DontUseNativeDialog);
    // The list then shows only the descriptions, which keep their own
    // semicolon-separated patterns in parentheses.
    setOption(QFileDialog::HideNameFilterDetails);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters(viewer::PictureDialogFilters());
    selectNameFilter(viewer::PictureDialogFilters().front());

    Preview = new QLabel(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setFixedSize(kPreviewSide, kPreviewSide);
    Preview->setAlignment(Qt::AlignCenter);
    Preview->setFrameShape(QFrame::StyledPanel);
    Preview->setAccessibleName(QStringLiteral("Просмотр рисунка"));
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(Preview, 1, grid->columnCount(), Qt::AlignTop);
    else
        Preview->hide();

    // Room for the file list's columns beside the preview.
    resize(860, 480);
    desktop::ShowFileDialogTextsWhole(*this);
    // Polled rather than posted to: a decoding thread then touches nothing of
    // a dialog that may be gone when it ends.
    m_collect = new QTimer(this);
    m_collect->setInterval(kCollectMs);
    connect(m_collect, &QTimer::timeout, this, &PictureDialog::TakeDecodedPreviews);
    connect(this, &QFileDialog::currentChanged, this, &PictureDialog::ShowPreview);
    // A name typed (or completed) in the file name field is previewed too;
    // the list's highlight alone does not announce it.
    if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        connect(name, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (!text.isEmpty())
                ShowPreview(directory().absoluteFilePath(text));
        });
    }
}

void PictureDialog::ShowPreview(const QString &path)
{
    // A preview still on its way is now of a file the user has left.
    ++m_asked;
    m_waiting.reset();
    Preview->clear();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const PreviewRequest request {m_asked, path, Preview->contentsRect().size()};
    if (m_decoding < kMaxDecodes)
        StartDecode(request);
    else
        m_waiting = request;
}

bool PictureDialog::PreviewsDecoding() const
{
    return m_decoding > 0 || m_waiting.has_value();
}

void PictureDialog::StartDecode(const PreviewRequest &request)
{
    ++m_decoding;
    m_collect->start();
    RunningDecodes &running = Running();
    {
        const std::lock_guard lock(running.mutex);
        ++running.count;
    }
    auto decode = [decoded = m_decoded, asked = request]() mutable {
        QImage picture = PreviewImage(asked.path, asked.box);
        {
            const std::lock_guard lock(decoded->mutex);
            decoded->previews.push_back({asked.number, std::move(picture)});
        }
        // Nothing of Qt's is left to go after the count drops.
        decoded.reset();
        asked.path = QString();
        RunningDecodes &ended = Running();
        const std::lock_guard lock(ended.mutex);
        --ended.count;
        ended.ended.notify_all();
    };
    try {
        std::thread(decode).detach();
    } catch (const std::system_error &) {
        // No thread to be had: decoded here after all.
        decode();
    }
}

void PictureDialog::TakeDecodedPreviews()
{
    std::vector<DecodedPreviews::Decoded> arrived;
    {
        const std::lock_guard lock(m_decoded->mutex);
        arrived.swap(m_decoded->previews);
    }
    for (const DecodedPreviews::Decoded &preview : arrived) {
        --m_decoding;
        if (preview.number == m_asked && !preview.picture.isNull())
            Preview->setPixmap(QPixmap::fromImage(preview.picture));
    }
    if (m_waiting && m_decoding < kMaxDecodes)
        StartDecode(*std::exchange(m_waiting, std::nullopt));
    if (m_decoding == 0)
        m_collect->stop();
}

} // namespace los
