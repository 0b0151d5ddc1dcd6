// The one policy of replacing a user's file whole (calc/file_replacement.h),
// met through each of its users: the protocol a run writes, the protocol
// window's saved copy and the Los calculator's "shemes". Each kind of thing
// standing under the name gets the same answer from all three.
#include "calc/errors.h"
#include "calc/file_texts.h"
#include "calc/protocol_file.h"
#include "calc/system_reason.h"
#include "los/shemes_file.h"
#include "plunge/protocol_text.h"
#include "support/file_bytes.h"
#include "support/test_main.h"
#include "support/working_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <cerrno>
#include <functional>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using Writer = std::function<void(const QString &path)>;

struct User
{
    const char *name;
    Writer write;
};

// Each user writes a small fixed content of its own.
const User kUsers[] = {
    {"protocol",
     [](const QString &path) {
         calc::ProtocolFile protocol;
         protocol.OpenProtocol(path.toStdString());
         protocol.WriteProtocolHeader();
         protocol.CloseProtocol();
     }},
    {"saved copy",
     [](const QString &path) {
         plunge::WriteProtocolFile(path, QStringLiteral("Протокол\nвторая строка"));
     }},
    {"shemes",
     [](const QString &path) {
         los::WriteShemesFile(path,
                              {QStringLiteral("прямозубое.jpg"), QStringLiteral("косозубое.jpg")});
     }},
};

// The text of the calc::FileError a write ends in, or "written".
QString Outcome(const Writer &write, const QString &path)
{
    try {
        write(path);
    } catch (const calc::FileError &error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("written");
}

QString Reason(int error)
{
    return QString::fromStdString(calc::SystemReason(error));
}

// What stands under the name before the write, and what the replacement
// must give.
struct Target
{
    const char *name;
    const char *path;           // the name written to
    std::function<bool()> make; // makes what stands there
    QString reason;             // the refusal's reason; empty: the content is written
};

bool Nothing()
{
    return true;
}

#if !defined(_WIN32)
bool LinkTo(const char *to)
{
    return ::symlink(to, "target") == 0;
}
#endif

// The cases of both systems, then those of this system.
std::vector<Target> CommonTargets()
{
    return {
        {"nothing", "target", Nothing, {}},
        {"a regular file",
         "target",
         [] { return test_support::WriteFileBytes(QStringLiteral("target"), "old"); },
         {}},
        {"a folder", "target", [] { return QDir().mkdir(QStringLiteral("target")); },
         Reason(EISDIR)},
    };
}

#if defined(_WIN32)
std::vector<Target> SystemTargets()
{
    return {
        {"the null device", "NUL", Nothing, {}},
        {"a name Windows keeps for a device", "lpt1.txt", Nothing,
         QString::fromStdString(calc::ReservedNameText("LPT1"))},
    };
}

#else
std::vector<Target> SystemTargets()
{
    return {
        {"a file with its own rights",
         "target",
         [] {
             return test_support::WriteFileBytes(QStringLiteral("target"), "old")
                 && ::chmod("target", 0640) == 0;
         },
         {}},
        {"a link to a file in another folder",
         "target",
         [] {
             return QDir().mkdir(QStringLiteral("elsewhere"))
                 && test_support::WriteFileBytes(QStringLiteral("elsewhere/file"), "old")
                 && LinkTo("elsewhere/file");
         },
         {}},
        {"a link to a file not there yet",
         "target",
         [] { return QDir().mkdir(QStringLiteral("elsewhere")) && LinkTo("elsewhere/file"); },
         {}},
        {"a link to the null device", "target", [] { return LinkTo("/dev/null"); }, {}},
        {"a link to a full device", "target", [] { return LinkTo("/dev/full"); }, Reason(ENOSPC)},
        {"a FIFO", "target", [] { return ::mkfifo("target", 0644) == 0; },
         QString::fromStdString(calc::NotRegularFileText())},
        {"a missing folder", "none/target", Nothing, Reason(ENOENT)},
    };
}

#endif

const std::vector<Target> &Targets()
{
    static const std::vector<Target> targets = [] {
        std::vector<Target> all = CommonTargets();
        for (Target &target : SystemTargets())
            all.push_back(std::move(target));
        return all;
    }();
    return targets;
}

// The names in the current folder, sorted.
QStringList Entries(const QString &folder = QStringLiteral("."))
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                  QDir::Name);
}

} // namespace

class FileReplacementTest : public QObject
{
    Q_OBJECT

private slots:
    void eachUserMeetsTheSamePolicy_data();
    void eachUserMeetsTheSamePolicy();
};

void FileReplacementTest::eachUserMeetsTheSamePolicy_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("target");
    for (int user = 0; user < int(std::size(kUsers)); ++user) {
        for (int target = 0; target < int(Targets().size()); ++target)
            QTest::addRow("%s, %s", kUsers[user].name, Targets()[target].name) << user << target;
    }
}

void FileReplacementTest::eachUserMeetsTheSamePolicy()
{
    QFETCH(int, user);
    QFETCH(int, target);
    const Writer &write = kUsers[user].write;
    const Target &given = Targets()[target];
    test_support::WorkingFolder folder(QStringLiteral("replace"));
    QVERIFY(folder.IsValid());
    // What the user writes, as a new file.
    QCOMPARE(Outcome(write, QStringLiteral("reference")), QStringLiteral("written"));
    const QByteArray content = test_support::FileBytes(QStringLiteral("reference"));
    QVERIFY(given.make());
    const QString path = QString::fromLatin1(given.path);
    const QFileInfo before(path);
    const QStringList entries = Entries();
    const QString outcome = Outcome(write, path);

    // Nothing is left beside the file, whatever the outcome: only a file
    // written where none was is new.
    QStringList expected = entries;
    if (given.reason.isEmpty() && !entries.contains(path) && path != QLatin1String("NUL")) {
        expected << path;
        expected.sort();
    }
    QCOMPARE(Entries(), expected);
    if (!given.reason.isEmpty()) {
        const QString ending = u'«' + path + QStringLiteral("»: ") + given.reason + u'.';
        QVERIFY2(outcome.endsWith(ending), qPrintable(outcome));
        // What stood there stays as it was.
        const QFileInfo after(path);
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.exists(), before.exists());
        return;
    }
    QCOMPARE(outcome, QStringLiteral("written"));
    const QFileInfo after(path);
    // A link stays a link, and a file keeps its rights.
    QCOMPARE(after.isSymLink(), before.isSymLink());
    if (before.exists())
        QCOMPARE(after.permissions(), before.permissions());
    if (path != QLatin1String("NUL") && after.symLinkTarget() != QLatin1String("/dev/null"))
        QCOMPARE(test_support::FileBytes(path), content);
    if (after.isSymLink() && after.symLinkTarget().endsWith(QLatin1String("elsewhere/file")))
        QCOMPARE(Entries(QStringLiteral("elsewhere")), QStringList {QStringLiteral("file")});
}

TAVREL_GUILESS_TEST_MAIN(FileReplacementTest)

#include "file_replacement_test.moc"
