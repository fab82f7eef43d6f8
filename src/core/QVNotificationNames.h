#pragma once

// The names of the app's notifications on platform::NotificationCenter, each spelled once here
// (slips included). Code and tests name a notification through these constants only.
namespace QVNotificationNames {

// After a sign-in that loads the screens' first data (the tabs reload).
inline constexpr const char *kStartLoadInitDataWhenLoginNotification = "nStartLoadInitDataWhenLogin";
// A screen asks the tabs to load their first data again.
inline constexpr const char *kStartLoadInitDataNotification = "nStartLoadInitData";
// After a sign-in while the IM service is not signed in: signs the IM service in.
inline constexpr const char *kLoginChatWhenLoginNotification = "nLoginChatWhenLoginNotiFication";
// The IM sign-in's result (object: bool), heard by the IM glue ...
inline constexpr const char *kLoginStateChangeNotification = "loginStateChange";
// ... which passes it on to the screens under this name (object: bool).
inline constexpr const char *kLoginStateChangeNotiFication = "nLoginStateChangeNotiFication";
// The sign-in screen's register button.
inline constexpr const char *kEnterRegisterViewNotification = "nEnterRegisterViewNotification";
// The call screens.
inline constexpr const char *kCallOutWithChatterNotification = "callOutWithChatter";
inline constexpr const char *kCallControllerCloseNotification = "callControllerClose";
// The call screen's summary of an ended call (object: the unsent IM message), for an open chat.
inline constexpr const char *kInsertCallMessageNotification = "insertCallMessage";
// Names the chat screen listens to that nothing in the app posts: clearing a group's conversation
// (object: the group id), leaving a group, and the app going to the background under its old name.
inline constexpr const char *kRemoveAllMessagesNotification = "RemoveAllMessages";
inline constexpr const char *kExitGroupNotification = "ExitGroup";
inline constexpr const char *kApplicationDidEnterBackgroundNotification = "applicationDidEnterBackground";
// The chat-user cache stored a record of the bureau's (object: the IM user name), so the views that
// show that user redraw it.
inline constexpr const char *kChatUserDidChangeNotification = "chatUserDidChange";
// A resource download finished and was added to the downloaded-resources list (no object).
inline constexpr const char *kDownloadFinishedNotification = "downloadFinished";
// A push reached the app (user info: its payload, with "module" and "id"), so an open list of the
// module's records loads again rather than waiting for a pull.
inline constexpr const char *kPushArrivedNotification = "pushArrived";

} // namespace QVNotificationNames
