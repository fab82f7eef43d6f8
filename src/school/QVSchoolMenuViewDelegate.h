#pragma once

#include <QVariantMap>

class QVSchoolMenuView;

// Told which entry of the school menu the user tapped; it decides what opens. Not owned by the menu.
class QVSchoolMenuViewDelegate
{
public:
    virtual ~QVSchoolMenuViewDelegate() = default;
    virtual void schoolMenuViewDidClickedAtData(QVSchoolMenuView *menuView, const QVariantMap &data) = 0;

protected:
    QVSchoolMenuViewDelegate() = default;
    QVSchoolMenuViewDelegate(const QVSchoolMenuViewDelegate &) = default;
    QVSchoolMenuViewDelegate &operator=(const QVSchoolMenuViewDelegate &) = default;
};
