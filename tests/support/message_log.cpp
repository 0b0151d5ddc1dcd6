/*
 * Installs a recorder that captures this object, so the destructor has to clear it before the text
 * list goes.
 */
#include "message_log.h"

#include "desktop/message_box.h"

namespace test_support {

MessageLog::MessageLog()
{
    desktop::SetMessageRecorder([this](const QString &text) { m_texts.append(text); });
}

void MessageLog::ShowBoxes()
{
    desktop::SetMessageRecorder(nullptr);
}

MessageLog::~MessageLog()
{
    desktop::SetMessageRecorder(nullptr);
}

} // namespace test_support
