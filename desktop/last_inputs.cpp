/*
 * Saves a form's fields and lists as a JSON object keyed by object name, and puts them back on
 * request. Keep writes what InputsFileBytes builds; Fill reads the file and passes it to
 * FillFromInputsFile, which checks the whole object before it touches a control. Both directions
 * gather the controls through Lists and Fields, so they agree on what belongs to the form.
 */
#include "last_inputs.h"

#include "calc/errors.h"
#include "message_box.h"
#include "user_file.h"

#include <QComboBox>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QList>
#include <QSet>

namespace desktop {

namespace {

// Room for every field at its longest (32767 characters, each escaped).
constexpr qint64 kMaxInputsBytes = 8 * 1024 * 1024;

QList<QComboBox *> Lists(const QWidget &form)
{
    return form.findChildren<QComboBox *>(Qt::FindDirectChildrenOnly);
}

// Direct children only: the line edit inside an editable list or a spin box is not taken for a
// field of the form.
QList<QLineEdit *> Fields(const QWidget &form)
{
    return form.findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly);
}

// The inputs of a file that is the form's: each of its fields and lists, and
// nothing else, each value a text and each list's one of its items.
bool IsTheFormsInputs(const QWidget &form, const QJsonObject &inputs)
{
    QSet<QString> names;
    for (const QComboBox *list : Lists(form)) {
        names << list->objectName();
        // A missing key gives an undefined value, which is not a string, so it is refused as well.
        const QJsonValue item = inputs.value(list->objectName());
        if (!item.isString() || list->findText(item.toString()) < 0)
            return false;
    }
    for (const QLineEdit *field : Fields(form)) {
        names << field->objectName();
        if (!inputs.value(field->objectName()).isString())
            return false;
    }
    // Each name was found above, so equal counts mean no extra keys: a form of five names refuses
    // a file of six.
    return names.size() == inputs.size();
}

} // namespace

LastInputs::LastInputs(QString fileName)
    : m_fileName(std::move(fileName))
{ }

void LastInputs::Keep(const QWidget &form)
{
    try {
        ReplaceFile(m_fileName, InputsFileBytes(form));
        // Reached only when the write threw nothing, so a later failure is reported anew.
        m_failureShown = false;
    } catch (const calc::CalcError &error) {
        if (m_failureShown)
            return;
        m_failureShown = true;
        ShowMessage(QStringLiteral("Данные расчёта не сохранены для следующего запуска.\r")
                        + QString::fromStdString(error.what()),
                    form.window());
    }
}

void LastInputs::Fill(QWidget &form) const
{
    QWidget *window = form.window();
    // Asked first so that a file not yet written gets its own message, not a read error.
    if (!QFileInfo::exists(m_fileName)) {
        ShowMessage(QStringLiteral("Данных прошлого расчёта нет: файл %1 не найден.")
                        .arg(QuotedPath(m_fileName)),
                    window);
        return;
    }
    QByteArray bytes;
    try {
        bytes = ReadWholeFile(m_fileName, kMaxInputsBytes);
    } catch (const calc::CalcError &error) {
        ShowMessage(QStringLiteral("Данные прошлого расчёта не подставлены.\r")
                        + QString::fromStdString(error.what()),
                    window);
        return;
    }
    if (!FillFromInputsFile(form, bytes))
        ShowMessage(QStringLiteral("Данные прошлого расчёта не подставлены: файл %1 повреждён.")
                        .arg(QuotedPath(m_fileName)),
                    window);
}

QByteArray InputsFileBytes(const QWidget &form)
{
    // Disabled fields are written too, since the check on reading wants every name. Lists are kept
    // by text, not index, so reordered items are still found.
    QJsonObject inputs;
    for (const QComboBox *list : Lists(form))
        inputs.insert(list->objectName(), list->currentText());
    for (const QLineEdit *field : Fields(form))
        inputs.insert(field->objectName(), field->text());
    return QJsonDocument(inputs).toJson();
}

bool FillFromInputsFile(QWidget &form, const QByteArray &bytes)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || !IsTheFormsInputs(form, document.object()))
        return false;
    const QJsonObject inputs = document.object();
    // The check above has found each text among the items. Choosing an item may enable or disable
    // fields, so isEnabled is asked only afterwards.
    for (QComboBox *list : Lists(form))
        list->setCurrentIndex(list->findText(inputs.value(list->objectName()).toString()));
    for (QLineEdit *field : Fields(form)) {
        // A disabled field keeps its present text, and the filling still counts as done.
        if (field->isEnabled())
            field->setText(inputs.value(field->objectName()).toString());
    }
    return true;
}

} // namespace desktop
