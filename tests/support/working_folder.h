// A test fixture: a fresh temporary folder made the current one for the life
// of the object; the previous folder is entered again before it is removed.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace test_support {

class WorkingFolder
{
public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    // False when the folder could not be made or entered.
    bool IsValid() const { return m_entered; }
    // The full path of a name in the folder.
    QString Path(const QString &name) const { return m_dir.filePath(name); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
    bool m_entered = false;
};

} // namespace test_support
