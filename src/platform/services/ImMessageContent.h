#pragma once

#include "platform/services/ImMessage.h"

namespace platform {

// Whether a message that came from a peer has anything to show in a chat. A chat row shows the
// message's first body (the one its store keeps): a text with at least one visible character, a
// picture or video with the address of its file, a voice clip with its file's address and a length,
// a place with its coordinates. Anything else would be an empty bubble: a text of spaces or invisible
// marks only, an attachment without an address (or with one beyond any real address's length), a
// message without a body. Which addresses are fetched is the client's affair: one it does not fetch
// still shows its bubble. A command is not shown but steers the app: it counts when it names its
// action. Stateless.
class ImMessageContent
{
public:
    ImMessageContent() = delete;

    // An address longer than this is nobody's file.
    static constexpr qsizetype kMaxAddressLength = 2048;

    static bool isShowable(const ImMessage &message);
    static bool isShowable(const ImMessageBody &body);
    // Whether `text` has a character that draws something (see drawsInk()).
    static bool hasVisibleText(const QString &text);
    // Whether an attachment's body says where its file is.
    static bool hasAddress(const ImMessageBody &body);

private:
    // Whether `c` draws something by itself: not a space, a control or a format mark (a zero-width
    // space, a direction mark), not a combining mark (it draws only on a character before it), not a
    // letter or symbol that is blank by design (a Hangul filler, the blank braille cell).
    static bool drawsInk(char32_t c);
};

} // namespace platform
