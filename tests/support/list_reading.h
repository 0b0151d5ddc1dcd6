// What a screen reader gets of a drop-down list through Qt's accessibility
// interface, checked the same way for both programs' lists.
#pragma once

#include <QString>

class QComboBox;
class QLabel;

namespace test_support {

// For each of the list's first two items chosen in turn: the list is labelled
// by label and gives the item as its value; its name is the item on Linux
// (AT-SPI carries a list's value only there) and the label's text on Windows.
// Its items are there to be read and its popup opened.
bool ListReadsLabelAndItem(QComboBox &list, const QLabel &label, QString *why);

} // namespace test_support
