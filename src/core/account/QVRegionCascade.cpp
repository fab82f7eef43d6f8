/*
 * Maps a region code to the code wanted at each picker level and finds that code's row among the
 * records.
 */
#include "core/account/QVRegionCascade.h"

#include "core/VariantValue.h"

qint64 QVRegionCascade::pathCode(qint64 region, int level)
{
    switch (level) {
    case 1:
        // Integer division drops the low digits: 123456 gives 120000 here and 123400 at level 2.
        return region / 10000 * 10000;
    case 2:
        return region / 100 * 100;
    default:
        return region;
    }
}

int QVRegionCascade::preselectedRow(const QVariantList &records, qint64 region, int level)
{
    if (records.isEmpty())
        return -1;
    const qint64 wanted = pathCode(region, level);
    for (int row = 0; row < records.size(); ++row)
        if (codeOf(records.at(row)) == wanted)
            return row;
    return 0;
}

qint64 QVRegionCascade::codeOf(const QVariant &record)
{
    return VariantValue::integerValue(record.toMap().value(QStringLiteral("code")));
}
