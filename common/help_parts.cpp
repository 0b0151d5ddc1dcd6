/*
 * Builds Russian HTML fragments for a caller to join into a larger help page; nothing here keeps
 * state, so the functions can be called in any order. WorkingFolderHelp completes its sentence
 * with the phrase WorkingFolderPlacesHelp gives for the platform, and adds the full stop itself.
 * The fields, keys and files come as bare list items, so the caller has to supply the list around
 * them.
 */
#include "common/help_parts.h"

#include "common/working_folder_system.h"

namespace common {

QString WorkingFolderHelp()
{
    return QStringLiteral("<p>Программа работает в рабочей папке: ") + WorkingFolderPlacesHelp()
        + QStringLiteral(R"(. Эта папка общая для обеих программ;
недостающие схемы копируются в неё при запуске.</p>
)");
}

QString QuotedMessage(const std::string &message)
{
    // Escaped before the quotes go on, so a message containing < or & is shown literally instead
    // of being read as markup.
    return u'«' + QString::fromStdString(message).toHtmlEscaped() + u'»';
}

QString FeedFieldHelp()
{
    return QStringLiteral(
        R"(<li><b>S</b>, величина подачи: мм/об; при встречном фрезеровании со знаком минус (−S),
при попутном — без знака или с плюсом (+S).</li>
)");
}

QString MainWindowKeysHelp()
{
    return QStringLiteral(
        R"(<li><b>Tab</b>, <b>Shift+Tab</b> — следующее или предыдущее поле, список или кнопка.</li>
<li><b>Enter</b> в поле — расчёт; <b>Enter</b> или <b>пробел</b> на кнопке — нажать её.</li>
<li><b>Стрелки вверх и вниз</b> в списке — выбрать другой пункт.</li>
<li>Клавиша разделителя на <b>цифровой клавиатуре</b> — десятичный разделитель.</li>
)");
}

QString LastInputsHelp(const QString &fileName)
{
    return QStringLiteral(
               R"(<li><b>%1</b> — поля и списки последнего расчёта, давшего результат, такими,
как они были набраны и выбраны. При запуске форма пуста; щелчок правой кнопкой мыши по форме
вне полей и кнопок или клавиша Menu в списке открывает меню, команда «Подставить данные прошлого расчёта» заполняет
форму из этого файла. В том же меню — «Справка (F1)» и «О программе» (версия, лицензия
и рабочая папка).</li>
)")
        .arg(fileName);
}

} // namespace common
