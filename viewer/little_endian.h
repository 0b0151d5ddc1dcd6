// Little-endian fields of the bitmap and metafile headers and records.
#pragma once

#include <QByteArray>

namespace viewer {

// The unsigned value of `size` bytes at `at`; the caller keeps them inside.
inline unsigned long long LittleEndian(const QByteArray &bytes, qsizetype at, int size)
{
    unsigned long long value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

} // namespace viewer
