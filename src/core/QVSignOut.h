#pragma once

#include <QtGlobal>

// What signing out leaves behind, apart from the screens: no session key of the signed-out user
// (session id, sign-in answer, user, school, class, child and bureau records, identity list, sign-in
// date, remembered password), the user type -200, the instant-messaging service signed off with the
// device token unbound, and no push tags, so no notification meant for the user reaches the device.
//
// Kept on purpose: the remembered phone number (it fills the sign-in screen), the chosen identity and
// class positions with the last user's id (the same user comes back to the same class), per-user
// switches and read times, and the per-user response-cache files.
class QVSignOut
{
public:
    QVSignOut() = delete;

    // Clears the session (QVSession::clear: exactly the keys a sign-in wrote), forgets the password,
    // signs off the IM service and clears the push tags. The IM and push clients answer later;
    // nothing waits for them.
    static void clearSession();
    // How many times clearSession ran in this process. A sign-in attempt notes it when it starts and
    // drops its answer if a sign-out came in between, so a late answer never signs the user back in.
    static quint64 signOutCount();
};
