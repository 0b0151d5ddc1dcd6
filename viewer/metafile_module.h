// What the metafile module offers: the two converters, which run in a child
// process (ConvertIsolated), and the drawing of their SVG.
#pragma once

#include "viewer/isolated_conversion.h"

#include <QImage>

namespace viewer {

struct MetafileModule
{
    Converter emfToSvg; // empty output on failure
    Converter wmfToSvg;
    // Renders an SVG document at its own size, within kMaxMetafileSide and the
    // memory budget; throws DecodeFailure naming `kind`.
    QImage (*renderSvg)(const QByteArray &svg, const QString &kind);
};

inline constexpr char kMetafileModuleFile[] = "tavrel-metafiles.so";
inline constexpr char kMetafileModuleEntry[] = "tavrel_metafile_module";

} // namespace viewer

extern "C" const viewer::MetafileModule *tavrel_metafile_module();
