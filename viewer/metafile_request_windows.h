// What the viewer sends the metafile drawing program (tavrel-metafile.exe)
// and what it gets back. The program reads this header and the metafile from
// its standard input, draws it with GDI onto white and writes exactly
// width × height pixels of four bytes (blue, green, red, 255; rows from the
// top) to its standard output, then exits with 0. No Qt in here: the drawing
// program links only the system's libraries.
#pragma once

#include <cstdint>

namespace viewer {

inline constexpr wchar_t kMetafileHelper[] = L"tavrel-metafile.exe";
inline constexpr std::uint32_t kMetafileRequestMagic = 0x544D4631; // "1FMT"

enum class MetafileKind : std::uint32_t
{
    Emf = 1,
    // The records of a WMF, without an Aldus placeable header; `frame` is the
    // part of its own coordinates the picture shows.
    Wmf = 2,
};

struct MetafileRequest
{
    std::uint32_t magic = kMetafileRequestMagic;
    MetafileKind kind = MetafileKind::Emf;
    std::int32_t width = 0, height = 0;                    // of the picture drawn, in pixels
    std::int32_t left = 0, top = 0, right = 0, bottom = 0; // the WMF's frame
    std::uint32_t bytes = 0;                               // of the metafile that follows
};

// The largest picture the drawing program draws: the viewer's side and
// budget keep well inside it.
inline constexpr std::int32_t kMaxDrawnSide = 16384;
inline constexpr long long kMaxDrawnPixelBytes = 512LL * 1024 * 1024;
inline constexpr std::uint32_t kMaxRequestBytes = 32U * 1024 * 1024;

} // namespace viewer
