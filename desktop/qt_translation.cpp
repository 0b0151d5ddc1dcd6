/*
 * Answers translation lookups from one loaded qtbase catalogue, trying a second context for the
 * names of file kinds.
 */
#include "qt_translation.h"

#include <QLibraryInfo>
#include <QLocale>

#include <cstring>

namespace desktop {

bool QtTranslation::Load()
{
    return m_qtbase.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QString QtTranslation::translate(const char *context, const char *sourceText,
                                 const char *disambiguation, int n) const
{
    const QString text = m_qtbase.translate(context, sourceText, disambiguation, n);
    // Only a miss in this one context is looked up again; the null test must precede strcmp, which
    // needs a string.
    if (!text.isEmpty() || !context || std::strcmp(context, "QAbstractFileIconProvider") != 0)
        return text;
    return m_qtbase.translate("QFileDialog", sourceText, disambiguation, n);
}

bool QtTranslation::isEmpty() const
{
    return m_qtbase.isEmpty();
}

} // namespace desktop
