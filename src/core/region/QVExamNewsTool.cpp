/*
 * Prepares examination news for a list page: groupByKind folds the flat answer into sections,
 * while the other functions derive a row's label and picture from the row number or the measured
 * width alone.
 */
#include "core/region/QVExamNewsTool.h"

#include <QVariantMap>

#include "core/VariantValue.h"

QVariantList QVExamNewsTool::groupByKind(const QVariantList &items)
{
    QVariantList groups;
    for (const QVariant &item : items) {
        const QVariantMap record = item.toMap();
        const QVariant type = record.value(QStringLiteral("type"));
        // Only the last group is compared, so the types 1, 1, 2, 1 make three groups of 2, 1 and 1
        // items.
        if (!groups.isEmpty()) {
            QVariantMap last = groups.constLast().toMap();
            if (VariantValue::integerValue(last.value(QStringLiteral("type"))) ==
                VariantValue::integerValue(type)) {
                QVariantList data = last.value(QStringLiteral("typeData")).toList();
                data.append(record);
                last.insert(QStringLiteral("typeData"), data);
                // last and data are copies, so the grown list is put back level by level; without
                // this line the item would be lost.
                groups.last() = last;
                continue;
            }
        }
        groups.append(QVariantMap{{QStringLiteral("type"), type},
                                  {QStringLiteral("typeName"), record.value(QStringLiteral("typeName"))},
                                  {QStringLiteral("typeData"), QVariantList{record}}});
    }
    return groups;
}

QVExamNewsTool::LabelLayout QVExamNewsTool::labelLayout(qreal measuredWidth, qreal screenWidth)
{
    // A width of exactly 100 still fits. At 101 on a 375-point screen the label gets 375 - 80 =
    // 295.
    if (measuredWidth > kLabelWidth)
        return {screenWidth - kWideLabelInset, true};
    return {kLabelWidth, false};
}

QColor QVExamNewsTool::labelColor(qint64 row)
{
    // The remainder takes the sign of row in C++, so -1 % 3 is -1; adding 3 and reducing again
    // gives 2, the default case.
    switch (((row % 3) + 3) % 3) {
    case 0:
        return QColor(240, 112, 16);
    case 1:
        return QColor(32, 194, 219);
    default:
        return QColor(240, 0, 0);
    }
}

QString QVExamNewsTool::pictureName(qint64 row)
{
    // Wraps as labelColor does: row 8 gives "random1" and row -1 gives "random6".
    return QStringLiteral("random%1").arg(((row % kPictureCount) + kPictureCount) % kPictureCount);
}
