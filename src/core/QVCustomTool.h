#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// Turns server lists into what list screens show: sections by day and one-line name lists.
class QVCustomTool
{
public:
    QVCustomTool() = delete;

    // Groups records ("createTime" in milliseconds, "up" 1 for pinned) into sections {"time": label,
    // "content": records}. Pinned records collect in one first section "置顶"; the others open a new
    // section whenever their local day ("yyyy-MM-dd", or "今天") differs from the section before, so
    // the source is expected in time order.
    static QVariantList dealToGroupDataWithSourceData(const QVariantList &sourceData);

    // The "studentName" of every record, each followed by one space; "暂无" for no or an empty list.
    static QString finishedHomeworkStudentsNamesWithData(const QVariant &data);
    // The same with "userName", for the parents who signed a notice.
    static QString signedParentsNamesWithData(const QVariant &data);
};
