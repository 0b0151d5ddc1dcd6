// On Windows a temporary file of the user's, removed with the object.
#include "plunge/printout_memory.h"

#include <QFile>
#include <QTemporaryFile>

namespace plunge {

struct PrintoutMemory::Place
{
    QTemporaryFile file;
};

PrintoutMemory::PrintoutMemory()
    : m_place(std::make_unique<Place>())
{
    if (m_place->file.open())
        m_place->file.close(); // the PDF engine opens it by name
}

PrintoutMemory::~PrintoutMemory() = default;

bool PrintoutMemory::IsOpen() const
{
    return !m_place->file.fileName().isEmpty();
}

QString PrintoutMemory::Path() const
{
    return m_place->file.fileName();
}

QByteArray PrintoutMemory::Bytes() const
{
    QFile file(m_place->file.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace plunge
