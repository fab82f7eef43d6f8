#pragma once

#include <QString>
#include <QVariantMap>

class QVMyFavoritesCell;

// What the three-item row tells its owner: an item's title was tapped, or "更多".
class QVMyFavoritesCellDelegate
{
public:
    virtual void favoriteCellClickedWithData(QVMyFavoritesCell *cell, const QVariantMap &data) = 0;
    virtual void favoriteCellClickMoreWithDataType(QVMyFavoritesCell *cell, const QString &dataType) = 0;

protected:
    ~QVMyFavoritesCellDelegate() = default;
};
