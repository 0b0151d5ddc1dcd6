// A test fixture: a fresh temporary folder made the current one for the life
// of the object; the previous folder is entered again before it is removed.
// Without a prefix the folder is named after the application ("Расчет-…"), so
// the tests meet a Cyrillic path as users do; a test whose expected bytes
// spell out the path gives a Latin prefix.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace test_support {

class WorkingFolder
{
public:
    explicit WorkingFolder(const QString &prefix = QString());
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
