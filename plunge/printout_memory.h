// A file in memory that a printout to a file is printed into and read back
// from whole: the PDF engine does not say when a write fails, so the caller
// writes the user's file itself. printout_memory.cpp makes it a memory file
// of Linux, printout_memory_windows.cpp a temporary file.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace plunge {

class PrintoutMemory
{
public:
    PrintoutMemory();
    ~PrintoutMemory();
    PrintoutMemory(const PrintoutMemory &) = delete;
    PrintoutMemory &operator=(const PrintoutMemory &) = delete;

    bool IsOpen() const;
    // A name under which the file opens again.
    QString Path() const;
    // What was printed into it.
    QByteArray Bytes() const;

private:
    struct Place;
    std::unique_ptr<Place> m_place;
};

} // namespace plunge
