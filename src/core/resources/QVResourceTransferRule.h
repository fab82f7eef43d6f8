#pragma once

#include <optional>

#include <QString>
#include <QVariantMap>

#include "core/resources/QVResourceTool.h"

// How a resource list shows and works the transfer of one item, without a widget: the row state from
// the item's files on disk and the download queue, and what a touch on the row or on its download
// control does in each state.
class QVResourceTransferRule
{
public:
    // What lies on disk for an item: its whole file in the download folder, its part in the temporary
    // folder (with its size).
    struct LocalFiles
    {
        bool finalExists = false;
        std::optional<qint64> partSize;
    };
    // The row's state and the bar's fraction (0 to 1).
    struct RowFill
    {
        QVResourceTool::RowState state = QVResourceTool::NotDownloaded;
        double fraction = 0;
    };
    enum class Action {
        Nothing,
        // Plays the video from the server.
        Stream,
        // Starts the download, or resumes it from its part.
        Start,
        // Cancels the download; its part stays.
        Pause,
        // Plays the downloaded video.
        PlayLocal,
        // Opens the downloaded file in the system's viewer.
        OpenDocument,
    };

    // The files of the item as a list of kind `type` names them, for the signed-in user; nothing for an
    // item without a safe local file name.
    static LocalFiles localFiles(int type, const QVariantMap &item);
    // The whole file shows downloaded whatever else there is; a queued or running download shows
    // downloading at its part (0 before the first byte); a part without a download shows paused at its
    // fraction, or failed at it when its last download failed; nothing shows not downloaded (or failed).
    static RowFill rowFill(const LocalFiles &files, qint64 attachmentSize, bool queued, bool failed = false);
    // A touch on the row: a video that is not downloaded streams; anything else is the download action.
    static Action touchAction(int state, const QString &contentType);
    // The row's download control: start, resume or try again, pause, or open the downloaded file.
    static Action downloadAction(int state, const QString &contentType);
};
