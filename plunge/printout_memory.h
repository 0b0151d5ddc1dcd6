// Where a printout into a file is made before the program writes it: a file
// that Qt's PDF engine opens by name and the module reads back whole, removed
// on every way out. On Linux a file in memory; on Windows, which has none, a
// temporary file the system keeps in its cache where it can.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace plunge {

class PrintoutMemory
{
public:
    PrintoutMemory();
    ~PrintoutMemory();
    PrintoutMemory(const PrintoutMemory &) = delete;
    PrintoutMemory &operator=(const PrintoutMemory &) = delete;

    // Why it could not be made, as the end of a sentence; empty when it was.
    QString Problem() const { return m_problem; }
    // The name under which the PDF engine opens it.
    QString Path() const { return m_path; }
    // All that was written into it; std::nullopt, with the reason in `why`,
    // when it cannot be read or holds less than was written.
    std::optional<QByteArray> Bytes(QString *why) const;

private:
    std::intptr_t m_handle; // the system's: a file descriptor or a HANDLE
    QString m_path;
    QString m_problem;
};

} // namespace plunge
