// Qt's own file dialog lays out its places and its detail list's columns for
// English texts, which cuts the Russian ones («Комп…», «10,…KiB», «Из…EG»).
// Both programs' file dialogs are prepared here to show them whole.
#pragma once

class QFileDialog;

namespace desktop {

// The places beside the file list no narrower than their names, and the
// detail list's columns after the name as wide as what they show once a
// folder is read. For a dialog that is not the native one.
void ShowFileDialogTextsWhole(QFileDialog &dialog);

} // namespace desktop
