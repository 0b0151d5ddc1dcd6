// What the metafile module offers: the two converters, which run in a child
// process (ConvertIsolated), and the drawing of their SVG.
#pragma once

#include "desktop/module.h"

#include "viewer/isolated_conversion.h"

#include <QImage>

namespace viewer {

// Metafiles are drawings of a few kilobytes; anything this large is not one
// of ours, and its SVG text could grow many times over.
inline constexpr long long kMaxMetafileBytes = 32LL * 1024 * 1024;
// Rendered pictures are scaled down to fit this side (and the pixel budget).
inline constexpr int kMaxMetafileSide = 16384;

// The module's contract (see desktop::Module).
struct MetafileModule
{
    static constexpr char kFile[] = "tavrel-metafiles" TAVREL_MODULE_SUFFIX;
    static constexpr char kEntry[] = "tavrel_metafile_module";

    Converter emfToSvg; // empty output on failure
    Converter wmfToSvg;
    // Renders an SVG document at its own size, within kMaxMetafileSide and the
    // memory budget, which is the picture's full size set in `*natural`; with
    // a valid `bound`, at no more than that size fitted into the bound, so a
    // preview or a fitted view draws few pixels. Throws DecodeFailure naming
    // `kind`.
    QImage (*renderSvg)(const QByteArray &svg, const QString &kind, QSize bound, QSize *natural);
};

} // namespace viewer

extern "C" const viewer::MetafileModule *tavrel_metafile_module();
