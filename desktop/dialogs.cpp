#include "dialogs.h"

#include "window_placement.h"

#include <QDialog>
#include <QFileDialog>
#include <deque>

namespace desktop {

namespace {
std::deque<DialogAnswer> &Answers()
{
    static std::deque<DialogAnswer> answers;
    return answers;
}
} // namespace

void QueueDialogAnswer(DialogAnswer answer)
{
    Answers().push_back(std::move(answer));
}

void ClearDialogAnswers()
{
    Answers().clear();
}

int QueuedDialogAnswers()
{
    return static_cast<int>(Answers().size());
}

DialogAnswer ChooseFile(const QString &path)
{
    return [path](QDialog &dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(&dialog))
            files->selectFile(path);
        return int(QDialog::Accepted);
    };
}

DialogAnswer Cancel()
{
    return [](QDialog &) { return int(QDialog::Rejected); };
}

int ExecDialog(QDialog &dialog)
{
    if (!Answers().empty()) {
        DialogAnswer answer = std::move(Answers().front());
        Answers().pop_front();
        return answer(dialog);
    }
    KeepInWorkArea(dialog);
    return dialog.exec();
}

std::optional<QString> ChosenFile(QFileDialog &dialog)
{
    if (ExecDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty())
        return std::nullopt;
    return files.front();
}

} // namespace desktop
