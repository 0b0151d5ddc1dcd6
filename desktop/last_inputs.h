// What a form was last calculated with, kept in a file of the working folder
// so that a later start can offer it: every field's text and every list's
// chosen item, exactly as typed and chosen, by the controls' object names
// (JSON, UTF-8). The start itself never reads it.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace desktop {

class LastInputs
{
public:
    // fileName: the file, in the working folder (relative to the current one).
    explicit LastInputs(QString fileName);

    const QString &FileName() const { return m_fileName; }

    // After a calculation that gave a result: the file holds the form's
    // inputs now. A file that cannot be written is reported in a message,
    // once, until one is written again; the result is not affected.
    void Keep(const QWidget &form);

    // Fills the form from the file: the lists first (a list may change the
    // fields it governs), then every field the form leaves enabled. A file
    // that is missing, unreadable or not one of this form's is reported in a
    // short message, and the form is left as it was.
    void Fill(QWidget &form) const;

private:
    QString m_fileName;
    bool m_failureShown = false;
};

// The form's inputs as the file holds them.
QByteArray InputsFileBytes(const QWidget &form);

// Fills the form from the bytes of a file; false, and the form untouched, when
// they do not name each of its fields and lists, each list with one of its
// items.
bool FillFromInputsFile(QWidget &form, const QByteArray &bytes);

} // namespace desktop
