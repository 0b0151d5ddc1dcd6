// Windows metafiles. On Linux EMF goes through libemf2svg, WMF through
// libwmf's SVG device, both drawn with Qt SVG onto a white picture; the
// converting libraries are in the metafile module, loaded when a metafile is
// first read (metafile_posix.cpp). On Windows the system's GDI draws
// them (metafile_windows.cpp). Either way the drawing runs in a bounded child
// process. The checks before either are in metafile_reader.cpp.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace viewer {

// Throw DecodeFailure for a malformed or truncated metafile. `*natural` is
// set to the picture's full size; with a valid `bound` the picture is drawn
// at no more than that size fitted into the bound.
QImage DecodeEmf(const QByteArray &bytes, QSize bound, QSize *natural);
QImage DecodeWmf(const QByteArray &bytes, QSize bound, QSize *natural);

// What both systems check before a metafile is converted or drawn: each throws
// DecodeFailure for a file larger than kMaxMetafileBytes, or for one whose
// records do not all lie inside the data and end properly, so the converters
// (and GDI) are only handed whole metafiles.
void CheckEmf(const QByteArray &bytes);
void CheckWmf(const QByteArray &bytes);

} // namespace viewer
