// The picture formats the viewer reads; the file name's extension picks one.
#pragma once

namespace viewer {

enum class PictureFormat
{
    Unknown,
    Jpeg,
    Bitmap,
    Icon,
    Emf,
    Wmf
};

} // namespace viewer
