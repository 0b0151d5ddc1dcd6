// The dialog that picks a scheme picture file: Qt's own (non-native) file
// dialog with a preview of the picture under the cursor beside the file list.
// The preview is decoded on a thread of its own, so that the list answers
// while a large photo decodes.
#pragma once

#include <QFileDialog>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

class QLabel;
class QTimer;

namespace los {

class PictureDialog : public QFileDialog
{
public:
    explicit PictureDialog(QWidget *parent = nullptr);

    // Clears the preview and has the picture at path decoded, scaled into the
    // preview box, on another thread; it is shown when it arrives unless
    // another path was asked for meanwhile. A file that is no picture that
    // loads shows nothing.
    void ShowPreview(const QString &path);

    // True while a preview asked for is still being decoded or waits to be,
    // the one last asked for or one asked for before it.
    bool PreviewsDecoding() const;

    QLabel *Preview = nullptr;

private:
    struct PreviewRequest
    {
        quint64 number;
        QString path;
        QSize box;
    };
    struct DecodedPreviews;

    void StartDecode(const PreviewRequest &request);
    void TakeDecodedPreviews();

    // Shared with the decoding threads, which outlive the dialog when it
    // closes before they end.
    std::shared_ptr<DecodedPreviews> m_decoded;
    QTimer *m_collect = nullptr;
    // The number of the preview last asked for; a preview of another number
    // is of a file the user has moved on from.
    quint64 m_asked = 0;
    int m_decoding = 0;
    std::optional<PreviewRequest> m_waiting;
};

} // namespace los
