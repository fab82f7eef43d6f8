#pragma once

#include <memory>

#include "platform/layout/IndexPath.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace support {

// A row made by a table's data source, asked directly rather than by the table. The table would own
// the row it asked for; here the caller does.
template <typename Cell = platform::ui::TableViewCell, typename Source>
std::unique_ptr<Cell> dataSourceRow(Source *source, platform::ui::TableView *table,
                                    const platform::layout::IndexPath &indexPath)
{
    return std::unique_ptr<Cell>(
        static_cast<Cell *>(source->tableViewCellForRowAtIndexPath(table, indexPath)));
}

} // namespace support
