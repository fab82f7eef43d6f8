#pragma once

#include <QtGlobal>

class QWidget;

// The network requests of the app's start wait until its first frame is on screen: the app's own
// requests and the pictures' loads alike, so that none of them loads the network stack (TLS, proxy
// settings, name lookups) while the user waits for the first frame. So do the writes of the drawings
// the start makes (its icons and pictures, kept for the next start) and the saves of the settings (a
// fresh home's start sets several, each save synced to disk): the first start would otherwise share
// the disk with them before its first frame.
class QVStartRequestHold
{
public:
    QVStartRequestHold() = delete;

    // Holds the shared request queue, the picture loader, the drawings' writer and the settings' saves;
    // call before the start makes requests, drawings or settings.
    static void hold();
    // Lets them go once `window` has painted its first frame, or after `longestHoldMSecs` when it is
    // not painted (started hidden or minimised).
    static void releaseAfterFirstFrame(QWidget *window, qint64 longestHoldMSecs);
};
