#include "desktop/form_kit.h"

#include "desktop/fonts.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <iterator>

namespace desktop {

namespace {

// Joins several lambdas into one callable, so that std::visit chooses by overload the one that
// takes the pointer type a row holds; a type that no lambda takes fails to compile.
template<class... Makers> struct Overloaded : Makers...
{
    using Makers::operator()...;
};
// Spelled out for compilers without class template argument deduction for
// aggregates (clang before 17).
template<class... Makers> Overloaded(Makers...) -> Overloaded<Makers...>;

// A list keeps no accessible name of its own while shown: on Linux AT-SPI
// carries a list's current item only as its name, and Qt reads its label
// through the buddy's labelled-by relation; on Windows Qt names it by that
// label and gives the item as its value.
void NameShown(QLabel &label, QComboBox &list)
{
    label.setBuddy(&list);
    list.setAccessibleName(QString());
}

// Makes a label the buddy of the list it names whenever that list is shown:
// of two lists shown in turn in one place, the one on the screen is named.
// The one hidden is named by the label's text meanwhile, for Windows, where
// Qt names a list by its buddy label only.
class BuddyOfShownList : public QObject
{
public:
    BuddyOfShownList(QLabel &label, QComboBox &list)
        : QObject(&list)
        , m_label(&label)
    {
        list.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto &list = static_cast<QComboBox &>(*watched);
        if (m_label && event->type() == QEvent::ShowToParent)
            NameShown(*m_label, list);
        else if (m_label && event->type() == QEvent::HideToParent)
            list.setAccessibleName(m_label->text());
        return false;
    }

private:
    QPointer<QLabel> m_label;
};

void NameListByLabel(QLabel &label, QComboBox &list)
{
    if (!label.buddy() || !list.isHidden())
        NameShown(label, list);
    else
        list.setAccessibleName(label.text());
    new BuddyOfShownList(label, list);
}

// The least width at which the button shows its text whole, in the font it
// has: a style lays the label out within the button's frame (the Windows
// styles 2 px in, whatever their frame's width), the picture and 4 px beside
// the text, and elides a text wider than the rest (Windows' MS Sans Serif is
// wider than a designed width allowed for).
int ToolButtonLabelWidth(const QToolButton &button)
{
    QStyleOptionToolButton option;
    option.initFrom(&button);
    const int frame
        = std::max(2, button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button));
    const int picture
        = button.icon().isNull() ? 0 : button.icon().actualSize(button.iconSize()).width() + 4;
    return 2 * frame + picture + button.fontMetrics().horizontalAdvance(button.text());
}

} // namespace

QLabel *MakeLabel(QWidget &parent, const char *name, const QString &text, QPoint place)
{
    auto *label = new QLabel(text, &parent);
    label->setObjectName(QLatin1String(name));
    // Keeps a caption with characters such as < from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->move(place);
    label->adjustSize();
    return label;
}

QLabel *MakeTitle(QWidget &parent, const char *name, const QString &text, const QRect &place,
                  bool wrapped)
{
    auto *title = new QLabel(text, &parent);
    title->setObjectName(QLatin1String(name));
    title->setTextFormat(Qt::PlainText);
    title->setGeometry(place);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title->setWordWrap(wrapped);
    title->setFont(TitleFont());
    QPalette blue = title->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    title->setPalette(blue);
    return title;
}

QLineEdit *MakeField(QWidget &parent, const char *name, const QString &text, const QRect &place)
{
    auto *field = new QLineEdit(text, &parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(place);
    return field;
}

QComboBox *MakeList(QWidget &parent, const char *name, const QStringList &items, const QRect &place)
{
    auto *list = new QComboBox(&parent);
    list->setObjectName(QLatin1String(name));
    list->setEditable(false);
    list->addItems(items);
    list->setCurrentIndex(0);
    list->setGeometry(place);
    return list;
}

QStringList NumberItems(std::initializer_list<int> numbers)
{
    QStringList items;
    for (int number : numbers)
        items << QString::number(number);
    return items;
}

QPushButton *MakeButton(QWidget &parent, const char *name, const QString &text, const QRect &place)
{
    auto *button = new QPushButton(text, &parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field could
    // then press one.
    button->setAutoDefault(false);
    // Spaces that pad the caption stay on the button but are left out of the name.
    button->setAccessibleName(text.trimmed());
    return button;
}

QToolButton *MakeToolButton(QToolBar &bar, const char *name, const QString &text,
                            const QIcon &picture, int width)
{
    auto *button = new QToolButton(&bar);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setIcon(picture);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedWidth(std::max(width, ToolButtonLabelWidth(*button)));
    // Reached by Tab; a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setAccessibleName(text);
    bar.addWidget(button);
    return button;
}

// The order of making is also the stacking order and the first Tab order, until SetTabOrder
// changes it.
void MakeControls(QWidget &window, std::initializer_list<ControlRow> rows)
{
    for (const ControlRow &row : rows) {
        const QRect place(row.place, row.size);
        std::visit(
            Overloaded {
                [&](QLabel **label) {
                    *label = MakeLabel(window, row.name, row.text, row.place);
                    // A row without a size holds QSize(), which is -1 by -1 and invalid, so the
                    // label keeps the size adjustSize gave it.
                    if (row.size.isValid())
                        (*label)->resize(row.size);
                },
                [&](QLineEdit **field) { *field = MakeField(window, row.name, row.text, place); },
                [&](QComboBox **list) { *list = MakeList(window, row.name, row.items, place); },
                [&](QPushButton **button) {
                    *button = MakeButton(window, row.name, row.text, place);
                },
            },
            row.member);
    }
}

void SetTabOrder(std::initializer_list<QWidget *> order)
{
    // Links neighbours in turn: a, b, c gives a to b, then b to c. The list must hold at least one
    // widget, since the loop starts one past its first.
    for (auto next = std::next(order.begin()); next < order.end(); ++next)
        QWidget::setTabOrder(*std::prev(next), *next);
}

void NameFields(std::initializer_list<FieldName> rows)
{
    for (const FieldName &row : rows) {
        if (auto *list = qobject_cast<QComboBox *>(row.field)) {
            NameListByLabel(*row.label, *list);
            continue;
        }
        row.label->setBuddy(row.field);
        QString name = row.label->text().simplified();
        if (row.unit)
            name += QStringLiteral(", ") + row.unit->text();
        row.field->setAccessibleName(name);
    }
}

void MarkResult(QLabel &result, const QLabel &caption)
{
    result.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Copies the caption's text as it is now; a later change of the caption does not reach the
    // description.
    result.setAccessibleDescription(caption.text());
}

} // namespace desktop
