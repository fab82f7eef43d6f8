#pragma once

#include <QVariantMap>

// Hears a filter drawer: a choice (filter kind, index in the drawer's list, entry; no entry for the
// "全部" level row) and the drawer closing. Both optional.
class DrawerViewDelegate
{
public:
    virtual ~DrawerViewDelegate() = default;

    virtual void resourceTypeDramerDidClickedWithType(int filterKind, int index, const QVariantMap &entry)
    {
        (void)filterKind;
        (void)index;
        (void)entry;
    }
    virtual void resourceTypeDramerViewDismiss() {}
};
