/*
 * Holds the decisions of the region home page as functions of their arguments, with no state.
 * Paging and cache naming serve the latest list, while carouselItems turns focus records into
 * image items. A tapped item's tag leads back to its record, pageFor picks the page from that
 * record, and webPageInfo prepares the record for the news web page.
 */
#include "core/region/QVRegionHomeTool.h"

#include "core/VariantValue.h"

int QVRegionHomeTool::rowsForPullUp(qsizetype shown)
{
    return shown < kFirstRows ? kFirstRows : kMoreRows;
}

bool QVRegionHomeTool::keepsLoaderAfter(qsizetype answered)
{
    return answered < kMoreRows;
}

QString QVRegionHomeTool::latestListCacheName(const QString &educationId)
{
    return QStringLiteral("get_education_index_%1").arg(educationId);
}

QString QVRegionHomeTool::logoUrl(const QString &educationRoot, const QString &educationId)
{
    return QStringLiteral("%1file/%2/logo-v2.png?time=2").arg(educationRoot, educationId);
}

QVariantList QVRegionHomeTool::carouselItems(const QVariantList &records, const QString &educationRoot,
                                             const QString &educationId)
{
    QVariantList items;
    // An index loop is used because the position becomes the item's tag.
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QVariantMap record = records.at(i).toMap();
        const QString id = VariantValue::textValue(record.value(QStringLiteral("id")));
        QString image;
        switch (VariantValue::integerValue(record.value(QStringLiteral("dataType")))) {
        case 0:
            // The arg call binds before the plus signs, so only the last literal is filled in and
            // a percent sign in the root cannot be read as a marker. Bureau 12 and record 7 give
            // "file/12/marquee2/7.jpg" after the root.
            image = educationRoot + QStringLiteral("file/") +
                    QStringLiteral("%1/marquee2/%2.jpg").arg(educationId, id);
            break;
        case 1:
            image = educationRoot + QStringLiteral("file/") + QStringLiteral("activity/%1/1.jpg").arg(id);
            break;
        default:
            // This continues the for loop, not just the switch, so no item without an image is
            // added.
            continue;
        }
        // The tag counts source records, not items: data types 0, 5 and 1 give two items tagged 0
        // and 2. Numbering the items instead would open the wrong record after a skipped one.
        items.append(QVariantMap{
            {QStringLiteral("image"), image},
            {QStringLiteral("tag"), qint64(i)},
            {QStringLiteral("title"), VariantValue::textValue(record.value(QStringLiteral("title")))}});
    }
    return items;
}

QVRegionHomeTool::Page QVRegionHomeTool::pageFor(const QVariantMap &record)
{
    const qint64 dataType = VariantValue::integerValue(record.value(QStringLiteral("dataType")));
    // An activity is settled by its data type alone; "moduleName" is consulted only for type 0.
    if (dataType == 1)
        return Page::ActivityDetail;
    if (dataType != 0)
        return Page::None;
    const QString module = VariantValue::textValue(record.value(QStringLiteral("moduleName")));
    if (module == QLatin1String("notice"))
        return Page::NoticeWebPage;
    if (module == QLatin1String("news"))
        return Page::NewsWebPage;
    if (module == QLatin1String("advice"))
        return Page::AdviceDetail;
    return Page::None;
}

QVariantMap QVRegionHomeTool::webPageInfo(const QVariantMap &record)
{
    QVariantMap info = record;
    // Replaces the record's own id in the copy, because QVNewsWebPageTool builds its address and
    // favourite from "id". Without a "moduleId" the copy's id becomes an invalid value.
    info.insert(QStringLiteral("id"), record.value(QStringLiteral("moduleId")));
    return info;
}
