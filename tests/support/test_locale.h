// The locale of the window tests: the one their environment names (the test
// suite runs each under a comma locale and a point locale), never one a test
// picks itself. Numbers are typed with that locale's decimal separator.
#pragma once

#include "desktop/decimal_separator.h"

#include <QString>
#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace test_locale {

// False, after saying why on stderr, when the environment names a locale this
// machine lacks: the test would otherwise run in the C locale unnoticed.
inline bool EnvironmentLocaleExists()
{
    if (std::setlocale(LC_ALL, "") != nullptr)
        return true;
    const char *names[] = {"LC_ALL", "LC_NUMERIC", "LC_CTYPE", "LANG"};
    std::fprintf(stderr, "FAIL: the locale of the environment is not generated on this machine:");
    for (const char *name : names) {
        if (const char *value = std::getenv(name))
            std::fprintf(stderr, " %s=%s", name, value);
    }
    std::fprintf(stderr, "\n");
    return false;
}

// The decimal separator a user of this locale types: the programs' own.
inline QString Point()
{
    return desktop::DecimalSeparator();
}

// The other separator, which the number fields refuse.
inline QString OtherPoint()
{
    return Point() == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
}

// A number written with a comma, the locale's separator put in its place.
inline QString Local(QString commaText)
{
    return commaText.replace(QLatin1Char(','), Point());
}

} // namespace test_locale
