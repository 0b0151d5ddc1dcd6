/*
 * Switches the process into a fresh temporary folder and back again.
 */
#include "working_folder.h"

#include <QDir>

namespace test_support {

namespace {

QTemporaryDir MadeFolder(const QString &prefix)
{
    if (prefix.isEmpty())
        return QTemporaryDir();
    return QTemporaryDir(QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
}

} // namespace

WorkingFolder::WorkingFolder(const QString &prefix)
    : m_previous(QDir::currentPath())
    , m_dir(MadeFolder(prefix))
{
    m_entered = m_dir.isValid() && QDir::setCurrent(m_dir.path());
}

WorkingFolder::~WorkingFolder()
{
    // This body runs before m_dir is destroyed, so the folder is no longer current when it is
    // removed.
    QDir::setCurrent(m_previous);
}

} // namespace test_support
