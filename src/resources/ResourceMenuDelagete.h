#pragma once

#include <QVariantMap>

// Hears the resource menu bar: a category picked in the underline menu, a filter choice reported by
// the open drawer of the drawer menu (passed on before the menu updates itself), and that drawer
// closing. Every method is optional.
class ResourceMenuDelagete
{
public:
    virtual ~ResourceMenuDelagete() = default;

    virtual void selectedMenuWithIndex(int index, const QVariantMap &item)
    {
        (void)index;
        (void)item;
    }
    virtual void selectedMenuDataClickWithType(int filterKind, int index, const QVariantMap &entry)
    {
        (void)filterKind;
        (void)index;
        (void)entry;
    }
    virtual void selectedMenuClickDismiss() {}
};
