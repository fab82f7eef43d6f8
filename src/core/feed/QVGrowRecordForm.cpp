/*
 * Checks a new growth record and turns it into the fields of its request. parameters makes no
 * checks of its own, so refusal has to be asked first.
 */
#include "core/feed/QVGrowRecordForm.h"

#include "core/VariantValue.h"

std::optional<QString> QVGrowRecordForm::refusal(const QString &text, const QVariantList &students)
{
    if (text.isEmpty())
        return QString::fromUtf8(kEmptyText);
    if (students.isEmpty())
        return QString::fromUtf8(kNoStudentText);
    return std::nullopt;
}

QVariantMap QVGrowRecordForm::parameters(const Input &input)
{
    QVariantMap fields{
        {QStringLiteral("title"), QString()},
        {QStringLiteral("description"), input.text},
        {QStringLiteral("time"), timeValue(input.date)},
        {QStringLiteral("label"), spellParameterWithData(input.labels, QStringLiteral("code"))},
        {QStringLiteral("classesId"), input.classId},
        {QStringLiteral("weibo"), input.toWeibo ? 1 : 0}};
    // Every student of the class: the server takes the whole class when both fields are absent.
    if (!input.allStudents) {
        // Both lists are built from the same students in the same order, so the n-th id and the
        // n-th name belong together.
        fields.insert(QStringLiteral("studentIds"),
                      spellParameterWithData(input.students, QStringLiteral("id")));
        fields.insert(QStringLiteral("studentNames"),
                      spellParameterWithData(input.students, QStringLiteral("name")));
    }
    return fields;
}

QString QVGrowRecordForm::spellParameterWithData(const QVariantList &records, const QString &key)
{
    QStringList values;
    // Each record adds one entry even when it lacks the key, which keeps the positions of parallel
    // lists aligned.
    for (const QVariant &record : records)
        values << VariantValue::textValue(record.toMap().value(key));
    return values.join(QLatin1Char(','));
}

qint64 QVGrowRecordForm::timeValue(const QDateTime &date)
{
    // Going through seconds drops the fraction: 1700000000987 becomes 1700000000000.
    return date.toSecsSinceEpoch() * 1000;
}

QString QVGrowRecordForm::chooseTitle(qsizetype chosen, qsizetype count)
{
    return QStringLiteral("点此选择添加给谁（%1/%2）").arg(chosen).arg(count);
}
