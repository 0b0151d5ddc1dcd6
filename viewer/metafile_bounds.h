// The bounds every metafile drawing keeps to, whichever system draws it:
// the file's size, the drawing's time and the picture's size.
#pragma once

#include "viewer/decode_failure.h"

#include <QSize>
#include <algorithm>
#include <cmath>

namespace viewer {

// Metafiles are drawings of a few kilobytes; anything this large is not one
// of ours, and its SVG text could grow many times over.
inline constexpr long long kMaxMetafileBytes = 32LL * 1024 * 1024;
// Rendered pictures are scaled down to fit this side (and the pixel budget).
inline constexpr int kMaxMetafileSide = 16384;
// A metafile is converted or drawn in a child process given this long.
inline constexpr int kConversionSeconds = 10;

struct MetafileSizes
{
    QSize full;  // the picture's own size, within the side and the budget
    QSize drawn; // what is drawn: `full`, or less to cover it fitted into a bound
};

// The sizes of a drawing whose own size is `own` (not empty) while `held`
// bytes of its data are in memory beside its pixels, four bytes each. A
// metafile may claim any size; it is a drawing, so it shrinks to fit. With a
// valid `bound`, no more than covers the picture fitted into the bound is
// drawn, so a preview or a fitted view draws few pixels.
inline MetafileSizes FitMetafile(QSize own, long long held, QSize bound)
{
    double scale = 1.0;
    const double pixels = double(own.width()) * own.height();
    const double room = double(kMaxPictureBytes - kMaxMetafileBytes - held) / 4;
    if (pixels > room)
        scale = std::sqrt(room / pixels);
    scale = std::min(
        {scale, double(kMaxMetafileSide) / own.width(), double(kMaxMetafileSide) / own.height()});
    MetafileSizes sizes;
    sizes.full
        = QSize(std::max(1, int(own.width() * scale)), std::max(1, int(own.height() * scale)));
    sizes.drawn = sizes.full;
    const QSize full = sizes.full;
    if (bound.isValid() && (full.width() > bound.width() || full.height() > bound.height())) {
        // Rounded up, so the drawing still covers the picture fitted into the bound.
        const double fit = std::min(double(bound.width()) / full.width(),
                                    double(bound.height()) / full.height());
        sizes.drawn = QSize(std::max(1, int(std::ceil(full.width() * fit))),
                            std::max(1, int(std::ceil(full.height() * fit))));
    }
    return sizes;
}

} // namespace viewer
