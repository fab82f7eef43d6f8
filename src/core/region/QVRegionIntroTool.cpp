/*
 * Supplies what the pages between a region and its schools need: which level to list, how to order
 * and place the region buttons, and what to request. The last digits of a region code drive most
 * choices. For the grid, orderRegions has to run before gridFrames, whose frames match the ordered
 * list index by index. schoolRequest then turns a page mode into path, parameters and cache name.
 */
#include "core/region/QVRegionIntroTool.h"

#include <algorithm>

int QVRegionIntroTool::levelForRegion(qint64 code, int current)
{
    // The province test must come first, since a multiple of 10000 is also one of 100. So 330000
    // gives 2, 330100 gives 3, and 330106 keeps the current level.
    if (code % 10000 == 0)
        return 2;
    if (code % 100 == 0)
        return 3;
    return current;
}

QString QVRegionIntroTool::regionCacheName(qint64 code)
{
    return QStringLiteral("get_region_%1").arg(code);
}

QVariantMap QVRegionIntroTool::regionParameters(int level, qint64 code)
{
    return {{QStringLiteral("level"), level},
            {QStringLiteral("code"), code},
            {QStringLiteral("page"), 0},
            {QStringLiteral("rows"), kRegionRows}};
}

QVariantList QVRegionIntroTool::orderRegions(const QVariantList &regions)
{
    QVariantList special;
    QVariantList others;
    // A region without a "code" reads as 0 and so joins the ordinary ones.
    for (const QVariant &region : regions)
        (isSpecialRegion(region.toMap().value(QStringLiteral("code")).toLongLong()) ? special : others)
            << region;
    return special + others;
}

QList<QRectF> QVRegionIntroTool::gridFrames(const QVariantList &ordered, qreal screenWidth)
{
    QList<QRectF> frames;
    const qreal width = screenWidth / kGridColumns;
    // Counts grid cells, not regions, because a special region uses up a whole row.
    int position = 0;
    for (const QVariant &region : ordered) {
        // Both operands are integers, so the division drops the remainder and gives the row. At
        // width 300, one special region and four ordinary ones take cells 0, 3, 4, 5 and 6: the
        // special one sits at (0, 0), the next at (0, 44) and the last at (0, 88).
        frames << QRectF((position % kGridColumns) * width, (position / kGridColumns) * kGridRowHeight, width,
                         kGridRowHeight);
        // Skipping three cells lands on the left column only from a left cell. An ordinary region
        // placed before a special one would break that, hence the need for ordered input.
        position +=
            isSpecialRegion(region.toMap().value(QStringLiteral("code")).toLongLong()) ? kGridColumns : 1;
    }
    return frames;
}

qreal QVRegionIntroTool::gridContentHeight(qreal lastBottom, qreal scrollHeight)
{
    // The content ends up at least 20 points taller than the view, even when the buttons do not
    // fill it.
    return std::max(lastBottom, scrollHeight) + 20;
}

QVRegionIntroTool::SchoolRequest QVRegionIntroTool::schoolRequest(int mode, qint64 regionCode,
                                                                  const QVariant &schoolType,
                                                                  const QString &byName, bool global)
{
    SchoolRequest request;
    request.path = QStringLiteral("rest/school");
    // Shared defaults; the modes below add to them or overwrite them.
    request.parameters = {{QStringLiteral("region"), regionCode},
                          {QStringLiteral("page"), 0},
                          {QStringLiteral("rows"), kSchoolRows}};
    switch (mode) {
    case SchoolTypes:
        request.path = QStringLiteral("rest/school/years");
        // Inserting under an existing key replaces the value, so the row count drops from 1000 to
        // 100.
        request.parameters.insert(QStringLiteral("rows"), kRegionRows);
        request.cacheName = QStringLiteral("get_schoolType_%1").arg(regionCode);
        break;
    case AllSchools:
        // Not the school page's "get_school_<id>": a school whose id equals a region code would read
        // this list as its record.
        request.cacheName = QStringLiteral("get_region_schools_%1").arg(regionCode);
        break;
    case SchoolsOfType:
        request.parameters.insert(QStringLiteral("years"), schoolType);
        // Both type and region are in the name, so lists differing in either stay apart: type 3 in
        // region 330106 gives "get_school_type3_330106".
        request.cacheName = QStringLiteral("get_school_type%1_%2").arg(schoolType.toString()).arg(regionCode);
        break;
    // Search and any unlisted mode arrive here, and the cache name stays empty.
    default:
        request.parameters.insert(QStringLiteral("keyword"), byName);
        // A school type takes precedence: when one is given, "global" is not sent even if the
        // caller asked for it. The region code stays among the parameters either way.
        if (schoolType.isValid() && !schoolType.isNull())
            request.parameters.insert(QStringLiteral("years"), schoolType);
        else if (global)
            request.parameters.insert(QStringLiteral("global"), QStringLiteral("true"));
        break;
    }
    return request;
}

QVariantList QVRegionIntroTool::withoutNulls(const QVariantList &answer)
{
    QVariantList kept;
    for (const QVariant &element : answer)
        if (element.isValid() && !element.isNull())
            kept << element;
    return kept;
}
