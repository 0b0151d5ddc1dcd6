// The base of every window test class: each test function runs in a fresh
// WindowTestFixture, with the windows the class starts, and fails on what it
// leaves over. A class starts its windows in StartWindows and closes them in
// CloseWindows; its own private slots are the test functions.
#pragma once

#include "support/window_test_fixture.h"

#include <QObject>
#include <QString>
#include <memory>

namespace test_support {

class WindowTest : public QObject
{
    Q_OBJECT

protected:
    // The working folder's name prefix, as for WorkingFolder.
    explicit WindowTest(const QString &folderPrefix = QString());
    ~WindowTest() override;

    WindowTestFixture &Fixture() { return *m_fixture; }

    // After the fixture is made; a failed check here fails the test function.
    virtual void StartWindows() { }
    // After what was left over is read, before the working folder goes.
    virtual void CloseWindows() { }

private slots:
    void init();
    void cleanup();

private:
    QString m_folderPrefix;
    std::unique_ptr<WindowTestFixture> m_fixture;
};

} // namespace test_support
