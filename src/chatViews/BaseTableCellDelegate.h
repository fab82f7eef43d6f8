#pragma once

#include "platform/layout/IndexPath.h"

// Told about a long press on a sample row. The operation is optional: the row calls it only when
// respondsToCellImageViewLongPress() answers true (the default).
class BaseTableCellDelegate
{
public:
    virtual ~BaseTableCellDelegate() = default;

    virtual bool respondsToCellImageViewLongPress() const { return true; }
    virtual void cellImageViewLongPressAtIndexPath(const platform::ui::IndexPath & /*indexPath*/) {}
};
