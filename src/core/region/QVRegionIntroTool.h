#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The walk from a bureau's region to its schools, without widgets: the region grid's order and
// positions, the level a region page lists, and each school page's request.
//
// Regions whose code ends in 95 to 99 (development zones and the like) come first and each stands alone
// at the left of its own grid row; a tap on one opens its schools directly rather than its school types.
class QVRegionIntroTool
{
public:
    static constexpr qreal kGridRowHeight = 44;
    static constexpr int kGridColumns = 3;
    static constexpr int kRegionRows = 100;
    static constexpr int kSchoolRows = 1000;
    static constexpr const char *kNoDataText = "没有数据";
    static constexpr const char *kSearchPlaceholder = "输入学校名称";

    // The school pages' modes.
    enum Mode { SchoolTypes = 0, AllSchools = 1, SchoolsOfType = 2, Search = 3 };

    QVRegionIntroTool() = delete;

    static bool isSpecialRegion(qint64 code) { return code % 100 >= 95; }
    // The level a region page lists for the bureau's region code: 2 (cities) for a province, 3
    // (districts) for a city, else `current` unchanged.
    static int levelForRegion(qint64 code, int current);
    // Whether the bureau's region opens the region page (a province or a city) rather than the school
    // types of its district.
    static bool opensRegionPage(qint64 code) { return code % 100 == 0; }
    static QString regionCacheName(qint64 code);
    static QVariantMap regionParameters(int level, qint64 code);

    // The special regions first, each group in the order it came.
    static QVariantList orderRegions(const QVariantList &regions);
    // The button frames of the ordered regions, a third of the screen wide and 44 high.
    static QList<QRectF> gridFrames(const QVariantList &ordered, qreal screenWidth);
    // The scroll view's content height once the last button stands at `lastBottom`.
    static qreal gridContentHeight(qreal lastBottom, qreal scrollHeight);
    // The inset of the left and right columns' titles.
    static qreal gridInset(int screenType) { return screenType > 2 ? 25 : 15; }
    // The school page a district opens: all its schools for a special one, its school types otherwise.
    static int districtMode(qint64 code) { return isSpecialRegion(code) ? AllSchools : SchoolTypes; }

    struct SchoolRequest
    {
        QString path;
        QVariantMap parameters;
        QString cacheName; // empty: a search, never cached
    };
    static SchoolRequest schoolRequest(int mode, qint64 regionCode, const QVariant &schoolType,
                                       const QString &byName, bool global);
    // The elements of a list answer without its null ones.
    static QVariantList withoutNulls(const QVariantList &answer);
};
