// Qt's own texts in Russian: its qtbase translation, and the names of the
// file kinds its file dialogs show («Папка»), which Qt 6 looks up under
// QAbstractFileIconProvider while its Russian translation still holds them
// under QFileDialog, where Qt 5 looked (so the dialogs said "Folder").
#pragma once

#include <QTranslator>

namespace desktop {

class QtTranslation : public QTranslator
{
public:
    // Loads qtbase's Russian translation; false where it is not installed.
    bool Load();
    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override;

private:
    QTranslator m_qtbase;
};

} // namespace desktop
