// The protocol window's tool-bar pictures: the desktop's icon theme where it has
// them, else small pictures of our own.
#pragma once

#include <QIcon>
#include <QList>

namespace plunge {

// 16 x 16 pictures drawn here, used when the icon theme lacks one.
QIcon PrinterPicture();
QIcon RedCrossPicture();
QIcon DiskettePicture();

// In the tool bar's order of pictures: 0 a printer, 1 a red cross, 2 a diskette.
QList<QIcon> ToolBarPictures();

} // namespace plunge
