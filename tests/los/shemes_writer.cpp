// A second program writing "shemes" the way the Los calculator saves a
// choice: shemes_writer FILE SPUR HELICAL COUNT writes the pair COUNT times.
#include "los/shemes_file.h"

#include <QString>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const los::PictureFiles pictures
        = {QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])};
    const int count = QString::fromLocal8Bit(argv[4]).toInt();
    try {
        for (int k = 0; k < count; ++k)
            los::WriteShemesFile(file, pictures);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
