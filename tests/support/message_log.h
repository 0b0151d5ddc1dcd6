// A test fixture: every message box text, in order, recorded instead of a box.
#pragma once

#include <QStringList>

namespace test_support {

class MessageLog
{
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    const QStringList &Texts() const { return m_texts; }
    void Clear() { m_texts.clear(); }
    // From now on the real boxes are shown, and nothing is recorded.
    void ShowBoxes();

private:
    QStringList m_texts;
};

} // namespace test_support
