// tavrel-metafile.exe: draws one EMF or WMF with the system's GDI for the
// viewer, which runs it in a job object with bounded memory and time (see
// isolated_drawing_windows.h), so whatever a damaged metafile makes GDI do
// costs only this process. The request and the reply are described in
// metafile_request_windows.h.
#include "viewer/metafile_pipe_windows.h"
#include "viewer/metafile_request_windows.h"

#include <cstring>
#include <windows.h>

namespace {

using viewer::MetafileKind;
using viewer::MetafileRequest;
using viewer::ReadWhole;

enum Exit : UINT
{
    kDrawn = 0,
    kBadRequest = 1,
    kNotDrawn = 2,
    kCrashed = 3,
    kNotWritten = 4,
};

// A crash ends the process at once, with no dialog and no debugger started.
LONG WINAPI EndOnCrash(EXCEPTION_POINTERS *)
{
    TerminateProcess(GetCurrentProcess(), kCrashed);
    return EXCEPTION_EXECUTE_HANDLER;
}

bool WriteWhole(HANDLE to, const void *from, unsigned long long size)
{
    const auto *at = static_cast<const unsigned char *>(from);
    while (size > 0) {
        const DWORD chunk = size > (1U << 20) ? (1U << 20) : DWORD(size);
        DWORD written = 0;
        if (!WriteFile(to, at, chunk, &written, nullptr) || written == 0)
            return false;
        at += written;
        size -= written;
    }
    return true;
}

bool Valid(const MetafileRequest &request)
{
    if (request.magic != viewer::kMetafileRequestMagic
        || (request.kind != MetafileKind::Emf && request.kind != MetafileKind::Wmf)
        || request.width <= 0 || request.height <= 0 || request.width > viewer::kMaxDrawnSide
        || request.height > viewer::kMaxDrawnSide || request.bytes == 0
        || request.bytes > viewer::kMaxRequestBytes)
        return false;
    if (4LL * request.width * request.height > viewer::kMaxDrawnPixelBytes)
        return false;
    return request.kind == MetafileKind::Emf
        || (request.right > request.left && request.bottom > request.top);
}

// A WMF as an EMF whose frame is the WMF's frame: its own coordinates from
// (left, top) to (right, bottom) mapped onto that frame, as the header of a
// placeable WMF asks; a window the records set themselves still wins. GDI's
// own SetWinMetaFileBits does the same but takes the window from the records
// alone, which leaves a WMF that sets none drawn at a single unit's size.
HENHMETAFILE WmfAsEmf(const MetafileRequest &request, const unsigned char *bytes, HDC reference)
{
    HMETAFILE wmf = SetMetaFileBitsEx(request.bytes, bytes);
    if (wmf == nullptr)
        return nullptr;
    // The frame in 0.01 mm and in the reference device's pixels, at its
    // size in pixels to be drawn.
    const int width = request.width, height = request.height;
    const int horzSize = GetDeviceCaps(reference, HORZSIZE),
              vertSize = GetDeviceCaps(reference, VERTSIZE);
    const int horzRes = GetDeviceCaps(reference, HORZRES),
              vertRes = GetDeviceCaps(reference, VERTRES);
    RECT frame {0, 0, MulDiv(width, horzSize * 100, horzRes),
                MulDiv(height, vertSize * 100, vertRes)};
    HDC recorder = CreateEnhMetaFileW(reference, nullptr, &frame, nullptr);
    if (recorder == nullptr) {
        DeleteMetaFile(wmf);
        return nullptr;
    }
    SetMapMode(recorder, MM_ANISOTROPIC);
    SetWindowOrgEx(recorder, request.left, request.top, nullptr);
    SetWindowExtEx(recorder, request.right - request.left, request.bottom - request.top, nullptr);
    SetViewportOrgEx(recorder, 0, 0, nullptr);
    SetViewportExtEx(recorder, width, height, nullptr);
    const BOOL played = PlayMetaFile(recorder, wmf);
    DeleteMetaFile(wmf);
    HENHMETAFILE emf = CloseEnhMetaFile(recorder);
    if (!played && emf != nullptr) {
        DeleteEnhMetaFile(emf);
        return nullptr;
    }
    return emf;
}

UINT Draw(const MetafileRequest &request, const unsigned char *bytes, HANDLE out)
{
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr)
        return kNotDrawn;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = request.width;
    info.bmiHeader.biHeight = -request.height; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr)
        return kNotDrawn;
    SelectObject(dc, bitmap);
    const unsigned long long pixels = 1ULL * request.width * request.height;
    std::memset(bits, 0xff, pixels * 4);

    HENHMETAFILE emf = request.kind == MetafileKind::Emf ? SetEnhMetaFileBits(request.bytes, bytes)
                                                         : WmfAsEmf(request, bytes, dc);
    if (emf == nullptr)
        return kNotDrawn;
    const RECT target {0, 0, request.width, request.height};
    // GDI reports records it could not play as a failure, though it draws
    // the rest; as on Linux, what can be drawn is shown.
    PlayEnhMetaFile(dc, emf, &target);
    GdiFlush();
    DeleteEnhMetaFile(emf);

    auto *pixel = static_cast<unsigned char *>(bits);
    for (unsigned long long i = 0; i < pixels; ++i)
        pixel[i * 4 + 3] = 0xff; // GDI leaves the fourth byte as it finds it
    return WriteWhole(out, bits, pixels * 4) ? kDrawn : kNotWritten;
}

} // namespace

int main()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndOnCrash);
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
    MetafileRequest request;
    if (!ReadWhole(in, &request, sizeof request) || !Valid(request))
        return kBadRequest;
    auto *bytes = static_cast<unsigned char *>(
        VirtualAlloc(nullptr, request.bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (bytes == nullptr || !ReadWhole(in, bytes, request.bytes))
        return kBadRequest;
    return int(Draw(request, bytes, out));
}
