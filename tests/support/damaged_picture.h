// A scheme picture that is no picture, as both programs' window tests put
// one where a scheme is looked for.
#pragma once

#include "support/file_bytes.h"

#include <QString>

namespace test_support {

// Writes a few bytes of text under `file`, a picture's name; the viewer's
// refusal of them as a message names, or empty when they cannot be written.
inline QString PutDamagedPicture(const QString &file)
{
    if (!WriteFileBytes(file, "not a picture"))
        return {};
    return QStringLiteral("Не удалось открыть рисунок «%1»: это не рисунок JPEG (файл "
                          "начинается с байтов 0x6e 0x6f).")
        .arg(file);
}

} // namespace test_support
