#pragma once

#include <QVariantMap>

class QVWeiBoCell;

// Hears a feed row's taps. The operation is optional: the base does nothing, so overriding it is
// enough to take part. Codes: 0 delete, 1 like, 2 share, 3 comment, 4 one's own comment (with it),
// 5 another's comment (with it), 6 the author's head picture.
class QVWeiBoCellDelegate
{
public:
    virtual ~QVWeiBoCellDelegate() = default;

    virtual void weiBoCell(QVWeiBoCell *cell, const QVariantMap &withData, int operateWithType)
    {
        (void)cell;
        (void)withData;
        (void)operateWithType;
    }

protected:
    QVWeiBoCellDelegate() = default;
    QVWeiBoCellDelegate(const QVWeiBoCellDelegate &) = default;
    QVWeiBoCellDelegate &operator=(const QVWeiBoCellDelegate &) = default;
};
