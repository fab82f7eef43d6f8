#pragma once

// The rule every route from a notification to a screen asks first: a screen opens only for a
// signed-in user. A banner tapped, a notification opened from the background or a local chat notice
// never shows a screen to a signed-out user, whose session is gone and whose screens would show the
// previous user's cached data.
class QVPushRouteGuard
{
public:
    QVPushRouteGuard() = delete;

    // True while a user is signed in: the user type is not the signed-out one and a session is stored.
    static bool mayOpenScreenForNotification();
};
