#pragma once

#include <QtGlobal>

// What a download tells the row that shows it (the download's progress receiver). The receiver is a
// QObject that also derives from this class, so that a row that goes away is simply no longer told.
class QVDownloadProgressDelegate
{
public:
    virtual ~QVDownloadProgressDelegate() = default;

    // The part of the file on disk, from 0 to 1: below 1 while the download runs, 1 once the whole
    // file lies in the download folder.
    virtual void setProgress(double progress) = 0;
    // The download failed: it ended without the whole file (refused by the server, a cut connection, a
    // file of the wrong size); the part on disk stays for a later start. `progress` is that part. The
    // receiver shows the failure.
    virtual void downloadStopped(double progress) { Q_UNUSED(progress) }
};
