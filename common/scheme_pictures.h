// The scheme pictures both programs show by default, as they open them from
// the working folder, and as the package installs and copies them.
#pragma once

#include <QString>
#include <QStringList>

namespace common {

inline QString SpurSchemeFile()
{
    return QStringLiteral("Прямозубые.jpg");
}

inline QString HelicalSchemeFile()
{
    return QStringLiteral("Косозубые.jpg");
}

inline QString VariantsPictureFile()
{
    return QStringLiteral("Варианты.jpg");
}

inline QStringList SchemePictureNames()
{
    return {SpurSchemeFile(), HelicalSchemeFile(), VariantsPictureFile()};
}

} // namespace common
