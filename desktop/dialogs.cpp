#include "dialogs.h"

#include "window_placement.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <deque>

namespace desktop {

namespace {
std::deque<DialogAnswer> &Answers()
{
    static std::deque<DialogAnswer> answers;
    return answers;
}

// A file dialog completes a typed name from its folder's listing, which is
// read in the background: a listing that arrives after the dialog has closed
// (a name typed whole and confirmed at once) still opens the completion list,
// left on the screen where the dialog was, and the next click anywhere only
// closes it. Such a list is closed as soon as it opens.
class LateCompletionCloser : public QObject
{
public:
    static constexpr const char *kName = "LateCompletionCloser";

    explicit LateCompletionCloser(QFileDialog &dialog)
        : QObject(&dialog)
        , m_dialog(dialog)
    {
        setObjectName(QLatin1String(kName));
        for (QCompleter *completer : dialog.findChildren<QCompleter *>())
            completer->popup()->installEventFilter(this);
    }

    // Closes a list still open as the dialog closes.
    void CloseOpenLists()
    {
        for (QCompleter *completer : m_dialog.findChildren<QCompleter *>())
            completer->popup()->hide();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Hidden once its showing is over: hiding it within the showing
        // would leave it mapped.
        if (event->type() == QEvent::Show && !m_dialog.isVisible())
            if (auto *list = qobject_cast<QWidget *>(watched))
                QMetaObject::invokeMethod(list, &QWidget::hide, Qt::QueuedConnection);
        return false;
    }

private:
    QFileDialog &m_dialog;
};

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
    // Made once for a dialog, whatever the number of runs; the name is ours.
    auto *closer = static_cast<LateCompletionCloser *>(dialog.findChild<QObject *>(
        QLatin1String(LateCompletionCloser::kName), Qt::FindDirectChildrenOnly));
    if (!closer)
        closer = new LateCompletionCloser(dialog);
    const int result = ExecDialog(dialog);
    closer->CloseOpenLists();
    if (result != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty())
        return std::nullopt;
    return files.front();
}

} // namespace desktop
