// Windows: a metafile drawn by GDI in a child process of ours
// (tavrel-metafile.exe, beside the program). GDI trusts the offsets and
// counts inside the records it plays, so a damaged file can make it read out
// of bounds, loop or allocate without end; in a child whose job object bounds
// its memory, and which is ended at a deadline, that costs only the child.
#pragma once

#include "viewer/metafile_bounds.h"
#include "viewer/metafile_request_windows.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace viewer {

// The most the drawing program may commit: the largest picture's pixels,
// the metafile and what GDI needs to play it.
inline constexpr unsigned long long kDrawingProcessMemory = 1024ULL * 1024 * 1024;

// The picture of request.width × request.height pixels that `metafile`
// (request.bytes of it) draws, by the program `helper` from this program's
// own folder (never the current folder or PATH). Throws DecodeFailure naming
// `kind` when the program is missing or cannot be started, fails, crashes,
// runs out of its memory, takes longer than `seconds` or writes more or less
// than the picture.
QImage DrawIsolated(const MetafileRequest &request, const char *metafile, const QString &kind,
                    int seconds = kConversionSeconds, const wchar_t *helper = kMetafileHelper);

} // namespace viewer
