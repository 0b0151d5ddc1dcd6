// The dialog that picks a scheme picture file: Qt's own (non-native) file
// dialog with a preview of the picture under the cursor beside the file list.
#pragma once

#include <QFileDialog>

class QLabel;

namespace los {

class PictureDialog : public QFileDialog
{
public:
    explicit PictureDialog(QWidget *parent = nullptr);

    // The four file types, each as description and patterns.
    static QStringList PictureNameFilters();

    // Shows the picture at path scaled into the preview box, or nothing when
    // it is no picture that loads.
    void ShowPreview(const QString &path);

    QLabel *Preview = nullptr;

private:
    void FitTextsWhole();
};

} // namespace los
