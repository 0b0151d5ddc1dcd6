// A window's control found by its object name, as the window tests reach the
// controls of a form.
#pragma once

#include <QString>
#include <QtTest>

namespace test_support {

// The control of type T named `name` under `root`. A control that is missing
// (renamed, or of another type) fails the test function with its name, and a
// hidden stand-in of that type is given in its place, so that the rest of the
// function runs on without a null pointer and the other functions still run.
template<class T> T *NamedControl(QObject &root, const char *name)
{
    if (T *control = root.findChild<T *>(QLatin1String(name)))
        return control;
    QTest::qFail(qPrintable(QStringLiteral("no %1 named %2 in %3")
                                .arg(QLatin1String(T::staticMetaObject.className()),
                                     QLatin1String(name), root.objectName())),
                 __FILE__, __LINE__);
    // One for the process's life, never shown.
    static T *const standIn = new T;
    return standIn;
}

} // namespace test_support
