// The form kit both programs build their windows from. A window lists its
// controls as a table of rows (member, name, text, place, size) and names its
// fields from their labels; the makers give every control the same look and
// the object name of the member that holds it, so tests find it by that name.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <variant>

class QComboBox;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QToolBar;
class QToolButton;
class QWidget;

namespace desktop {

// A plain-text label at place, as large as its text.
QLabel *MakeLabel(QWidget &parent, const char *name, const QString &text, QPoint place);
// The window's blue title across its top; wrapped when it is to take two lines.
QLabel *MakeTitle(QWidget &parent, const char *name, const QString &text, const QRect &place,
                  bool wrapped);
// A text field holding text at first.
QLineEdit *MakeField(QWidget &parent, const char *name, const QString &text, const QRect &place);
// A drop-down list of items, not editable, its first item chosen.
QComboBox *MakeList(QWidget &parent, const char *name, const QStringList &items,
                    const QRect &place);
// A list's items that are numbers, in their order.
QStringList NumberItems(std::initializer_list<int> numbers);
// A push button that Enter presses only when it has the focus (see enter_key.h);
// a screen reader reads its text.
QPushButton *MakeButton(QWidget &parent, const char *name, const QString &text, const QRect &place);
// A tool bar button with its picture and its text beside it, added to the bar,
// `width` wide or as wide as its text needs; Tab reaches it, a click does not
// move the focus to it.
QToolButton *MakeToolButton(QToolBar &bar, const char *name, const QString &text,
                            const QIcon &picture, int width);

// The window's member a row's control is kept in; its type is the control's kind.
using ControlMember = std::variant<QLabel **, QLineEdit **, QComboBox **, QPushButton **>;

// One control of a window. `text` is a label's or button's caption or a field's
// first text; a label without a size takes its text's; `items` fill a list.
struct ControlRow
{
    ControlMember member;
    const char *name;
    QString text;
    QPoint place;
    QSize size = {};
    QStringList items = {};
};

// Makes the rows' controls in the window, in the rows' order, and keeps each in
// its member.
void MakeControls(QWidget &window, std::initializer_list<ControlRow> rows);

// The order Tab moves the focus in, from the first to the last.
void SetTabOrder(std::initializer_list<QWidget *> order);

// A field or a drop-down list and the label that names it. The label is its
// buddy. A field's accessible name is the label's text, with the unit label's
// after a comma. A list shown keeps its own (Qt reads its current item as its
// value and its label through the buddy); a label naming two lists shown in
// turn is the buddy of the one shown and the other's name.
struct FieldName
{
    QLabel *label;
    QWidget *field;
    QLabel *unit = nullptr;
};

void NameFields(std::initializer_list<FieldName> rows);

// A label that shows a result: a screen reader reads its value as its text,
// so it keeps no accessible name and takes its caption as a description; the
// value can be selected and copied.
void MarkResult(QLabel &result, const QLabel &caption);

} // namespace desktop
