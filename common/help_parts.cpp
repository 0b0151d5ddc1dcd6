/*
 * Holds fixed Russian HTML for the help window, with no state and no input.
 */
#include "common/help_parts.h"

namespace common {

// The folder named here repeats in words what the POSIX MenuWorkingFolder() builds, so the two
// have to change together.
QString WorkingFolderHelp()
{
    return QStringLiteral(
        R"(<p>Программа работает в рабочей папке: в текущей папке, если она запущена из терминала,
и в папке <b>~/.local/share/tavrel</b> (при заданной переменной XDG_DATA_HOME —
в $XDG_DATA_HOME/tavrel), если запущена из меню. Эту папку обе программы делят между собой;
недостающие схемы копируются в неё при запуске.</p>
)");
}

// Bare list items: the caller supplies the list element around them.
QString MainWindowKeysHelp()
{
    return QStringLiteral(
        R"(<li><b>Tab</b>, <b>Shift+Tab</b> — следующее или предыдущее поле, список или кнопка.</li>
<li><b>Enter</b> в поле — расчёт; <b>Enter</b> или <b>пробел</b> на кнопке — нажать её.</li>
<li><b>Стрелки вверх и вниз</b> в списке — выбрать другой пункт.</li>
<li>Клавиша разделителя на <b>цифровой клавиатуре</b> — десятичный разделитель.</li>
)");
}

} // namespace common
