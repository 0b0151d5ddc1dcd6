#include "form_menu.h"

#include "about.h"
#include "error_report.h"
#include "last_inputs.h"
#include "message_box.h"

#include <QAction>
#include <QComboBox>
#include <QWidget>

namespace desktop {

namespace {

void AddItem(QWidget &form, const char *name, const QString &text, std::function<void()> run)
{
    auto *item = new QAction(text, &form);
    item->setObjectName(QLatin1String(name));
    QObject::connect(item, &QAction::triggered, &form,
                     [&form, run = std::move(run)] { Guarded(&form, run); });
    form.addAction(item);
}

} // namespace

void MakeFormMenu(QWidget &window, QWidget &form, const LastInputs &lastInputs,
                  std::function<void()> showHelp, ProgramAbout about)
{
    form.setContextMenuPolicy(Qt::ActionsContextMenu);
    // A list takes the Menu key's request for a menu and shows none: passed
    // on, it opens the form's, so the keyboard reaches it too.
    for (QComboBox *list : form.findChildren<QComboBox *>())
        list->setContextMenuPolicy(Qt::NoContextMenu);
    AddItem(form, "FillLastInputs", QStringLiteral("Подставить данные прошлого расчёта"),
            [&form, &lastInputs] { lastInputs.Fill(form); });
    // F1 itself stays the window's shortcut: the item only names it.
    AddItem(form, "ShowHelp", QStringLiteral("Справка (F1)"), std::move(showHelp));
    AddItem(form, "ShowAbout", QStringLiteral("О программе"),
            [&window, about] { ShowMessage(AboutText(about.name, about.files), &window); });
}

} // namespace desktop
