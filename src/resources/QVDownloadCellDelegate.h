#pragma once

class QVDownloadCell;

// Hears the button of a cloud disk row.
class QVDownloadCellDelegate
{
public:
    virtual ~QVDownloadCellDelegate() = default;

    virtual void downCell(QVDownloadCell *cell) = 0;
};
