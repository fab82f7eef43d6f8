#pragma once

// The user-defaults keys of the app, each spelled once here (slips included, as the stored settings
// of earlier versions have them). Code and tests name a key through these constants only.
namespace QVDefaultsKeys {

// ----- The session: written by QVSession at sign-in, removed by it at sign-out

inline constexpr const char *kUserAllDataKey = "userAllData"; // step two's answer, without its session id
inline constexpr const char *kRsessionidKey = "uRsessionid";  // the session id the requests carry
inline constexpr const char *kCurrentGlobalInfoKey = "uCurrentGlobalInfo";
inline constexpr const char *kCurrentSchoolInfoKey = "uCurrentSchoolInfo";
inline constexpr const char *kCurrentEdcInfoKey = "uCurrentEdcInfo";
inline constexpr const char *kCurrentTeacherInfoKey = "uCurrentTeacherInfo";
inline constexpr const char *kCurrentClassInfoKey = "uCurrentClassInfo";
inline constexpr const char *kCurrentParentsInfoKey = "uCurrentParentsInfo";
inline constexpr const char *kCurrentStudentInfoKey = "uCurrentStudentInfo";
inline constexpr const char *kCurrentSchoolIdKey = "uCurrentSchoolId";
inline constexpr const char *kCurrentUserPreInfoKey = "uCurrentUserPreInfo"; // identities of step one
inline constexpr const char *kLastLoginDateKey = "uLastLoginDate";
// The user type; sign-out sets it to -200 instead of removing it.
inline constexpr const char *kCurrentUserTypeKey = "uCurrentUserType";

// ----- Kept across a sign-out

inline constexpr const char *kLastUserIdKey = "uLastUserId";
// The user type saved with "uLastUserId": a user is the same only when role and id both match.
inline constexpr const char *kLastUserTypeKey = "uLastUserType";
inline constexpr const char *kCurrentClassIndexKey = "uCurrentClassIndex";
inline constexpr const char *kCurrentSchoolIndexKey = "uCurrentSchoolIndex"; // the chosen identity
inline constexpr const char *kDefaultLoginNameKey = "uDefaultLoginName";
// Never written by this code: the remembered password lives in platform::RememberedPasswordStore.
// A value found here (written in the clear by older code) is moved there on the next read, and
// sign-out removes it.
inline constexpr const char *kDefaultPsdKey = "uDefaultPsd";

// ----- Instant messaging

inline constexpr const char *kImDidLoginKey = "uImDidLgoin";
// YES while the IM server refuses the account's sign-in (its credential, or the account itself), as
// opposed to a server that cannot be reached: the message centre says which. Removed by a sign-in that
// succeeds or fails otherwise, at launch and at sign-out.
inline constexpr const char *kImSignInRefusedKey = "uImSignInRefused";
inline constexpr const char *kImNewMsgCountKey = "imNewMsgCount";
// The chat-user cache: one record per IM user name ("%1").
inline constexpr const char *kImChatUserKeyPattern = "im_chat_%1";
// YES when the chat-user record of "%1" came from the bureau server (contacts book, user lookup); an
// earlier version also kept records that a message's sender wrote about itself, without this mark.
inline constexpr const char *kImChatUserFromBureauKeyPattern = "im_chat_bureau_%1";
// YES while a chat screen's picture picker or camera is up (an incoming call is refused meanwhile).
inline constexpr const char *kIsShowPickerKey = "isShowPicker";
// The chat rooms the signed-in IM user ("%1") once joined: room id to subject.
inline constexpr const char *kOnceJoinedChatroomsKeyPattern = "OnceJoinedChatrooms_%1";

// ----- The app

inline constexpr const char *kAppIsNotFirstUsedKey = "AppIsNotFirstUsed";
inline constexpr const char *kWelcomeVersionKey = "welcomeVersion";
inline constexpr const char *kSystemCheckValueKey = "systemCheckValue";
inline constexpr const char *kFindLastExceptionKey = "FindLastException";
inline constexpr const char *kLastExceptionInfoKey = "LastExceptionInfo";

} // namespace QVDefaultsKeys
