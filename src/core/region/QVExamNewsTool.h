#pragma once

#include <QColor>
#include <QString>
#include <QVariantList>

// The examination news page's rules: grouping the answer by kind, and the kind label of a row.
class QVExamNewsTool
{
public:
    static constexpr qreal kLabelWidth = 100;
    static constexpr qreal kWideLabelInset = 80;
    static constexpr int kPictureCount = 7;

    struct LabelLayout
    {
        qreal width = kLabelWidth;
        bool leftAligned = false;
    };

    QVExamNewsTool() = delete;

    // Groups ("type", "typeName", "typeData") of consecutive items whose "type" is the same whole
    // number, in answer order: a kind that comes back after another starts a new group.
    static QVariantList groupByKind(const QVariantList &items);
    // A kind name measuring more than 100 points takes the screen width less 80, left-aligned;
    // a shorter one is centred in 100 points.
    static LabelLayout labelLayout(qreal measuredWidth, qreal screenWidth);
    // Orange, blue, red by row.
    static QColor labelColor(qint64 row);
    // "random0" to "random6" by row.
    static QString pictureName(qint64 row);
};
