/*
 * Builds display data from server lists: dated sections of records, and a single line of names.
 * Sectioning is one pass that compares each record with just one existing section, so the input
 * order decides the result. The two name functions share a helper and differ only in the field
 * they read.
 */
#include "core/QVCustomTool.h"

#include <QDateTime>
#include <QVariantMap>

#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"

namespace {
QString namesWithData(const QVariant &data, const QString &field)
{
    // Data of another type counts as an empty list and gets the same placeholder text.
    const QVariantList list = data.typeId() == QMetaType::QVariantList ? data.toList() : QVariantList();
    if (list.isEmpty())
        return QStringLiteral("暂无");
    QString names;
    for (const QVariant &entry : list)
        names += VariantValue::textValue(entry.toMap().value(field)) + QLatin1Char(' ');
    return names;
}
} // namespace

QVariantList QVCustomTool::dealToGroupDataWithSourceData(const QVariantList &sourceData)
{
    const platform::DateFormatter formatter(QStringLiteral("yyyy-MM-dd"));
    const QString today = formatter.stringFromDate(platform::Clock::now());
    const QString timeKey = QStringLiteral("time");
    const QString contentKey = QStringLiteral("content");

    QVariantList groups;
    for (const QVariant &entry : sourceData) {
        const QVariantMap item = entry.toMap();
        const bool pinned = VariantValue::integerValue(item.value(QStringLiteral("up"))) == 1;
        QString label = formatter.stringFromDate(TimeSeparate::dateWithTimeIntervalSince1970(
            VariantValue::doubleValue(item.value(QStringLiteral("createTime")))));
        if (label == today)
            label = QStringLiteral("今天");
        // Set after the today check so that pinning wins: a record pinned today goes under the
        // pinned label.
        if (pinned)
            label = QStringLiteral("置顶");

        // The pinned section is prepended, so it can only be at index 0; other records look at the
        // last section alone. Days A, B, A therefore give three sections. When only the pinned
        // section exists, an unpinned record is compared with it, the labels differ, and a new
        // section is appended.
        const qsizetype candidate = groups.isEmpty() ? -1 : (pinned ? 0 : groups.size() - 1);
        if (candidate >= 0) {
            QVariantMap group = groups.at(candidate).toMap();
            if (group.value(timeKey).toString() == label) {
                QVariantList content = group.value(contentKey).toList();
                content << entry;
                group.insert(contentKey, content);
                // The map and its content list were taken out as copies, so the extended group has
                // to be written back.
                groups[candidate] = group;
                continue;
            }
        }
        const QVariantMap group{{timeKey, label}, {contentKey, QVariantList{entry}}};
        if (pinned)
            groups.prepend(group);
        else
            groups.append(group);
    }
    return groups;
}

QString QVCustomTool::finishedHomeworkStudentsNamesWithData(const QVariant &data)
{
    return namesWithData(data, QStringLiteral("studentName"));
}

QString QVCustomTool::signedParentsNamesWithData(const QVariant &data)
{
    return namesWithData(data, QStringLiteral("userName"));
}
