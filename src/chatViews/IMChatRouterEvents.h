#pragma once

// The names of the chat's router events (UIResponder_Router) and their keys; each name's text is the
// name itself.
namespace IMChatRouterEvents {

inline constexpr char kRouterEventChatHeadImageTapEventName[] = "kRouterEventChatHeadImageTapEventName";
inline constexpr char kResendButtonTapEventName[] = "kResendButtonTapEventName";
inline constexpr char kRouterEventTextURLTapEventName[] = "kRouterEventTextURLTapEventName";
inline constexpr char kRouterEventMenuTapEventName[] = "kRouterEventMenuTapEventName";
inline constexpr char kRouterEventImageBubbleTapEventName[] = "kRouterEventImageBubbleTapEventName";
inline constexpr char kRouterEventChatCellVideoTapEventName[] = "kRouterEventChatCellVideoTapEventName";
inline constexpr char kRouterEventLocationBubbleTapEventName[] = "kRouterEventLocationBubbleTapEventName";
inline constexpr char kRouterEventAudioBubbleTapEventName[] = "kRouterEventAudioBubbleTapEventName";
inline constexpr char kRouterEventChatCellBubbleTapEventName[] = "kRouterEventChatCellBubbleTapEventName";

// The user information's keys: the row's model (a MessageModel), a link's address (a QUrl), the row
// to resend (an IMChatViewCell *).
inline constexpr char kMessageKey[] = "message";
inline constexpr char kUrlKey[] = "url";
inline constexpr char kTextKey[] = "text";
inline constexpr char kShouldResendCell[] = "kShouldResendCell";

} // namespace IMChatRouterEvents
