#pragma once

class QVResourceTableViewCell;

// Hears a resource row's transfer controls: delete an unfinished download, the download action (the
// listener starts, pauses, resumes or opens by the row's state) and a download reaching its end.
class ResourceDownloadCellDelegate
{
public:
    virtual ~ResourceDownloadCellDelegate() = default;

    virtual void deleteCurrentDownWithCell(QVResourceTableViewCell *cell, int index)
    {
        (void)cell;
        (void)index;
    }
    virtual void videoDownloadWithCell(QVResourceTableViewCell *cell, int index)
    {
        (void)cell;
        (void)index;
    }
    virtual void downloadFinishWithIndex(int index) { (void)index; }
};
