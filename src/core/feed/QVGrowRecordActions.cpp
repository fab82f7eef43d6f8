/*
 * Names the rows of the record sheet and builds the paths and fields of the requests behind them.
 * The four paths share growActionPath, which encodes the record id before the tail is added, so
 * the tail's own slash stays a separator. Nothing is sent or stored here.
 */
#include "core/feed/QVGrowRecordActions.h"

#include "core/HSHttpClient.h"
#include "core/VariantValue.h"
#include "core/feed/QVGrowRecordForm.h"

namespace {
QString growActionPath(const QVariant &growId, const QString &tail)
{
    // Both values go in by one arg call, so a percent sign in the encoded id is not taken for a
    // place marker.
    return QStringLiteral("rest/grow/%1%2")
        .arg(HSHttpClient::pathSegment(VariantValue::textValue(growId)), tail);
}
} // namespace

QStringList QVGrowRecordActions::sheetTitles(const QVariantMap &record)
{
    // The order has to match SheetIndex: the summary title, for example, stands at position 2,
    // SummaryIndex.
    return {QString::fromUtf8(kForwardTitle), QString::fromUtf8(kCopyTitle),
            QString::fromUtf8(isSummary(record) ? kCancelSummaryTitle : kSetSummaryTitle),
            QString::fromUtf8(kDeleteTitle)};
}

bool QVGrowRecordActions::isSummary(const QVariantMap &record)
{
    return VariantValue::boolValue(record.value(QStringLiteral("summary")));
}

QString QVGrowRecordActions::recordPath(const QVariant &growId)
{
    return growActionPath(growId, QString());
}

QString QVGrowRecordActions::weiboPath(const QVariant &growId)
{
    return growActionPath(growId, QStringLiteral("/weibo"));
}

QString QVGrowRecordActions::studentPath(const QVariant &growId)
{
    return growActionPath(growId, QStringLiteral("/student"));
}

QString QVGrowRecordActions::summaryPath(const QVariant &growId)
{
    return growActionPath(growId, QStringLiteral("/summary"));
}

QVariantMap QVGrowRecordActions::weiboParameters(const QVariant &classId, const QVariant &studentName)
{
    return {{QStringLiteral("classesId"), classId}, {QStringLiteral("studentName"), studentName}};
}

QVariantMap QVGrowRecordActions::studentParameters(const QVariantList &students)
{
    return {{QStringLiteral("studentId"),
             QVGrowRecordForm::spellParameterWithData(students, QStringLiteral("id"))}};
}

QVariantMap QVGrowRecordActions::summaryParameters(const QString &title)
{
    // The flag is derived from the title alone; a title of spaces is not empty and still gives 1.
    return {{QStringLiteral("title"), title}, {QStringLiteral("summary"), title.isEmpty() ? 0 : 1}};
}
