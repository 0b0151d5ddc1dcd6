// What the metafile module offers: the two converters, which run in a child
// process (ConvertIsolated), and the drawing of their SVG.
#pragma once

#include "desktop/module.h"

#include "viewer/isolated_conversion.h"
#include "viewer/metafile_bounds.h"

#include <QImage>

namespace viewer {

// The module's contract (see desktop::Module).
struct MetafileModule
{
    static constexpr char kFile[] = "tavrel-metafiles" TAVREL_MODULE_SUFFIX;
    static constexpr char kEntry[] = "tavrel_metafile_module";
    static constexpr std::uint32_t kVersion = 1;

    desktop::ContractStamp stamp;

    Converter emfToSvg; // empty output on failure
    Converter wmfToSvg;
    // Renders an SVG document at its own size fitted as FitMetafile fits it,
    // the picture's full size set in `*natural`. Throws DecodeFailure naming
    // `kind`.
    QImage (*renderSvg)(const QByteArray &svg, const QString &kind, QSize bound, QSize *natural);
};

} // namespace viewer

extern "C" const viewer::MetafileModule *tavrel_metafile_module();
