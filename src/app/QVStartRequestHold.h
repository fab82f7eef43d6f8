#pragma once

#include <QtGlobal>

class QWidget;

// The network requests of the app's start wait until its first frame is on screen: the app's own
// requests and the pictures' loads alike, so that none of them loads the network stack (TLS, proxy
// settings, name lookups) while the user waits for the first frame.
class QVStartRequestHold
{
public:
    QVStartRequestHold() = delete;

    // Holds the shared request queue and the picture loader; call before the start makes requests.
    static void hold();
    // Lets them go once `window` has painted its first frame, or after `longestHoldMSecs` when it is
    // not painted (started hidden or minimised).
    static void releaseAfterFirstFrame(QWidget *window, qint64 longestHoldMSecs);
};
