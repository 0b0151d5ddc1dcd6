// Windows metafiles: EMF through libemf2svg, WMF through libwmf's SVG
// device, both drawn with Qt SVG onto a white picture. The converting
// libraries are in the metafile module, loaded when a metafile is first read
// (metafile_converters.cpp). On Windows the system draws them
// (metafile_windows.cpp).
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

// Record walks over the whole file, so the converters are only handed
// metafiles whose records all lie inside the data and which end properly.
bool EmfRecordsAreWhole(const QByteArray &bytes);
bool WmfRecordsAreWhole(const QByteArray &bytes);

// Throws DecodeFailure for a metafile larger than kMaxMetafileBytes.
void CheckMetafileSize(const QByteArray &bytes);

} // namespace viewer
