#include "form_menu.h"

#include "error_report.h"

#include <QAction>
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

void MakeFormMenu(QWidget &form, FormMenuItems items)
{
    form.setContextMenuPolicy(Qt::ActionsContextMenu);
    AddItem(form, "FillLastInputs", QStringLiteral("Подставить данные прошлого расчёта"),
            std::move(items.fillLastInputs));
    // F1 itself stays the window's shortcut: the item only names it.
    AddItem(form, "ShowHelp", QStringLiteral("Справка (F1)"), std::move(items.showHelp));
    AddItem(form, "ShowAbout", QStringLiteral("О программе"), std::move(items.showAbout));
}

} // namespace desktop
