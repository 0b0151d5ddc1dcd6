// Runs a metafile converter in a child process. The converting libraries
// trust the offsets inside the records they read, so a damaged file can make
// them read out of bounds or loop; in a child, that costs only the child.
#pragma once

#include "viewer/metafile_bounds.h"

#include <QByteArray>
#include <QString>

namespace viewer {

// The converter returns its output, or an empty array when it fails.
using Converter = QByteArray (*)(const QByteArray &input);

inline constexpr long long kMaxConvertedBytes = 128LL * 1024 * 1024;

// Throws DecodeFailure naming `kind` when the converter fails, crashes, runs
// longer than `seconds` or writes more than kMaxConvertedBytes.
QByteArray ConvertIsolated(const QByteArray &input, Converter convert, const QString &kind,
                           int seconds = kConversionSeconds);

} // namespace viewer
