#pragma once

#include <optional>

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>

// The session of the signed-in user in the user-defaults store. This class alone writes it and
// removes it: the answer of the sign-in's second step (the session id, stored once under
// "uRsessionid", and the rest of the answer with the user, school, class, child and bureau records),
// the identity signed in as (the identity list of step one and the school id), the user type and the
// sign-in date. The answer's instant-messaging credential is never stored: it goes to QVImCredential,
// in memory. Sign-out removes exactly sessionKeys(), the list every write keeps to, drops the IM
// credential and marks the user type as signed out.
//
// A sign-in also updates what is kept across a sign-out, through QVUserTool: the last user's role and
// id (another user starts at the first class) and the new user's reminder switches. Main thread only.
class QVSession
{
public:
    QVSession() = delete;

    // What a successful second sign-in step hands over.
    struct SignIn
    {
        QVariantMap answer; // the second step's answer
        int userType = 0;
        qint64 schoolId = 0;
        // The identities of the first step; none keeps the stored list (the second step alone ran).
        std::optional<QVariantList> identityList;
    };

    // The user-defaults keys of the session: written at sign-in, removed at sign-out.
    static const QStringList &sessionKeys();

    // Writes the whole session in one go and flushes the store, the sign-in date last.
    static void save(const SignIn &signIn);
    // Writes the second step's answer for `userType` (already stored as the user type): the session
    // id once, the answer without it and without the IM credential (kept in memory, for the user's IM
    // account), and the records of the user type. Another user (role or id)
    // starts at the first class; the reminder switches get their defaults for the new user.
    static void saveUserInfoAfterLoginWithData(const QVariantMap &data, int userType);
    // Replaces the signed-in user's stored record (the teacher record for user type 0, else the parent
    // record) by `record`, freshly read from the server, and flushes the store. Nothing is written, and
    // the answer is false, when nobody is signed in or `record` is not the signed-in user's (its "id").
    static bool replaceUserRecord(const QVariantMap &record);
    // The account signs in with `loginName` from now on (its number changed): every stored identity
    // of the first step names it, so that an identity switch signs in as the same account.
    static void followNewLoginName(const QString &loginName);
    // Removes every session key and the IM credential, stores the user type -200 and flushes the store.
    static void clear();
};
