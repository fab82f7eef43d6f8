#pragma once

#include <QVariant>
#include <QVariantList>

// The rules of the region picker's three columns (level 1 provinces, 2 cities, 3 districts), which
// open on the path of the bureau's own region code R: level 1 is asked with (R div 10000) × 10000,
// level 2 with (R div 100) × 100, level 3 with R. The three records the picker reports belong
// together: each column's preselected record is the one on the bureau's path when the answer lists
// it, else the first, and the next level is always asked with the code of the record preselected or
// tapped before it.
class QVRegionCascade
{
public:
    QVRegionCascade() = delete;

    // The code on the bureau's path for `level` (1 to 3) of region `region`.
    static qint64 pathCode(qint64 region, int level);
    // The row of `records` that column `level` preselects: the record whose "code" is pathCode(region,
    // level), else row 0; -1 for an empty list.
    static int preselectedRow(const QVariantList &records, qint64 region, int level);
    // A record's "code" as an integer; 0 when it has none.
    static qint64 codeOf(const QVariant &record);
};
