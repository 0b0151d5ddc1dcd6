// What the window tests check of a file dialog of the programs: its places and
// the detail list's columns show their texts whole, not cut to the widths Qt
// lays out for English ones.
#pragma once

#include <QString>

class QFileDialog;

namespace test_support {

// Shows the dialog in its detail view on the current folder (which must hold
// a file), waits for the folder to be read and checks each column after the
// name and the places against the width their texts need, as the views
// themselves measure it. False with the reason when one is cut.
bool ShowsTextsWhole(QFileDialog &dialog, QString *why);

} // namespace test_support
