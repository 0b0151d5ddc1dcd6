// Every modal dialog of the programs runs through here, so that tests can
// answer it in place of a person and no modal loop blocks them.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QFileDialog;

namespace desktop {

// An answer gets the prepared dialog and returns its result code.
using DialogAnswer = std::function<int(QDialog &)>;

// Tests: the next ExecDialog takes this answer instead of showing the dialog.
void QueueDialogAnswer(DialogAnswer answer);
void ClearDialogAnswers();
int QueuedDialogAnswers();

// A ready answer for a file dialog: the person typed path and confirmed.
DialogAnswer ChooseFile(const QString &path);
// A ready answer for any dialog: the person cancelled.
DialogAnswer Cancel();

// Shows the dialog modally, within the work area (window_placement.h), or
// takes the next queued answer.
int ExecDialog(QDialog &dialog);

// Runs a prepared file dialog; the chosen file's full path, or nullopt when cancelled.
std::optional<QString> ChosenFile(QFileDialog &dialog);

} // namespace desktop
