/*
 * Allocates picture memory, leaving small pictures to Qt and giving larger ones their own mapping.
 * The length is rounded up to whole huge pages, and an aligned block of that length is cut from a
 * bigger reservation. A heap record of its address and length travels with the QImage; Qt hands it
 * back to the cleanup function, which frees both.
 */
#include "viewer/pixel_buffer.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace viewer {

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

struct Mapping
{
    void *address;
    std::size_t length;
};

void Unmap(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    ::munmap(mapping->address, mapping->length);
    delete mapping;
}

// `length` bytes starting on a huge-page boundary, or null.
void *MapAligned(std::size_t length)
{
    void *raw = ::mmap(
        nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto rawStart = reinterpret_cast<std::uintptr_t>(raw);
    // Round up to the next 2 MiB boundary: a mapping at 3 MiB gives a start of 4 MiB, so 1 MiB is
    // trimmed before it and 1 MiB after the block.
    const std::uintptr_t start = (rawStart + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    const std::size_t head = start - rawStart;
    if (head > 0)
        ::munmap(raw, head);
    if (kHugePage - head > 0)
        ::munmap(reinterpret_cast<void *>(start + length), kHugePage - head);
    // Only advice: where the kernel has no huge pages, ordinary ones serve.
    ::madvise(reinterpret_cast<void *>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(start);
}

} // namespace

QImage NewPictureImage(int width, int height, QImage::Format format) noexcept
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows of 32-bit words, as Qt lays out its own images.
    const qsizetype stride = (qsizetype(width) * depth + 31) / 32 * 4;
    const qsizetype bytes = stride * height;
    if (bytes < kMappedPixelBytes)
        return QImage(width, height, format);
    // 5 MiB of pixels take 6 MiB here.
    const std::size_t length = (std::size_t(bytes) + kHugePage - 1) / kHugePage * kHugePage;
    void *pixels = MapAligned(length);
    if (pixels == nullptr)
        return {};
    auto *mapping = new (std::nothrow) Mapping {pixels, length};
    if (mapping == nullptr) {
        ::munmap(pixels, length);
        return {};
    }
    QImage image(static_cast<uchar *>(pixels), width, height, stride, format, Unmap, mapping);
    // A null image has not taken over the mapping, so nothing else would release it.
    if (image.isNull())
        Unmap(mapping);
    return image;
}

} // namespace viewer
