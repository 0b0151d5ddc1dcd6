// What the machine gives the process: the processors it may really use
// follow its affinity mask, not the machine's count, and a cgroup's CPU
// quota is read in whole processors.
#include "support/held_processors.h"
#include "support/test_main.h"

#include "desktop/machine.h"

#include <QtTest>

class MachineTest : public QObject
{
    Q_OBJECT

private slots:
    void processorsFollowAffinity_data();
    void processorsFollowAffinity();
    void quotaInProcessors_data();
    void quotaInProcessors();
};

void MachineTest::processorsFollowAffinity_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one processor") << 1;
    QTest::newRow("two processors") << 2;
}

void MachineTest::processorsFollowAffinity()
{
    QFETCH(int, count);
    // Asked before the mask is narrowed, so the comparison below also shows that the count is
    // taken afresh and not remembered from this call.
    if (desktop::UsableProcessors() < unsigned(count))
        QSKIP("the process may not use that many processors");
    // A named object, so that it lives through the comparison; a temporary would be gone at the
    // end of its own statement.
    const test_support::HeldProcessors held(count);
    QVERIFY(held.Held());
    QCOMPARE(desktop::UsableProcessors(), unsigned(count));
}

void MachineTest::quotaInProcessors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<unsigned>("processors");
    // Zero stands for no limit, and the malformed texts below give it too.
    QTest::newRow("no quota") << QByteArray("max 100000\n") << 0u;
    QTest::newRow("two processors") << QByteArray("200000 100000\n") << 2u;
    // The quota divided by the period is rounded up: 150000 / 100000 is 1.5 and counts as 2, and
    // 20000 / 100000 in the next row is 0.2 and counts as 1, so a real quota never reads as zero.
    QTest::newRow("a part of one counted whole") << QByteArray("150000 100000\n") << 2u;
    QTest::newRow("less than one") << QByteArray("20000 100000") << 1u;
    QTest::newRow("empty") << QByteArray("") << 0u;
    QTest::newRow("no period") << QByteArray("200000") << 0u;
    QTest::newRow("a zero period") << QByteArray("200000 0") << 0u;
    QTest::newRow("more after the period") << QByteArray("200000 100000 5") << 0u;
}

void MachineTest::quotaInProcessors()
{
    QFETCH(QByteArray, text);
    QFETCH(unsigned, processors);
    QCOMPARE(desktop::ProcessorsOfQuota(text.constData()), processors);
}

TAVREL_GUILESS_TEST_MAIN(MachineTest)
#include "machine_test.moc"
