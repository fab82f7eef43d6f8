#pragma once

#include <QVariantMap>

class QVHomeMenuView;

// What the region tab hears from its module strip: the tapped module's menu entry.
class QVHomeMenuViewDelegate
{
public:
    virtual void homeMenuViewDidClickedWithData(QVHomeMenuView *menuView, const QVariantMap &data) = 0;

protected:
    ~QVHomeMenuViewDelegate() = default;
};
