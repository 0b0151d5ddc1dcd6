// What the metafile module offers: the two converters, which run in a child
// process (ConvertIsolated), and the drawing of their SVG.
#pragma once

#include "viewer/isolated_conversion.h"

#include <QImage>

namespace viewer {

// Rendered pictures are scaled down to fit this side (and the pixel budget).
inline constexpr int kMaxMetafileSide = 16384;

// The module's contract (see desktop::Module).
struct MetafileModule
{
    static constexpr char kFile[] = "tavrel-metafiles.so";
    static constexpr char kEntry[] = "tavrel_metafile_module";

    Converter emfToSvg; // empty output on failure
    Converter wmfToSvg;
    // Renders an SVG document at its own size, within kMaxMetafileSide and the
    // pixel budget; throws DecodeFailure naming `kind`.
    QImage (*renderSvg)(const QByteArray &svg, const QString &kind);
};

} // namespace viewer

extern "C" const viewer::MetafileModule *tavrel_metafile_module();
