/*
 * Makes a fresh fixture around each test function; the windows start and close within its
 * lifetime.
 */
#include "window_test.h"

#include <QTest>

namespace test_support {

WindowTest::WindowTest(const QString &folderPrefix)
    : m_folderPrefix(folderPrefix)
{ }

WindowTest::~WindowTest() = default;

void WindowTest::init()
{
    m_fixture = std::make_unique<WindowTestFixture>(m_folderPrefix);
    QVERIFY(m_fixture->IsValid());
    StartWindows();
}

void WindowTest::cleanup()
{
    const QStringList leftovers = m_fixture->Leftovers();
    CloseWindows();
    m_fixture.reset();
    // Checked last, because a failed QCOMPARE returns at once and would skip the clean-up above.
    QCOMPARE(leftovers, QStringList());
}

} // namespace test_support
