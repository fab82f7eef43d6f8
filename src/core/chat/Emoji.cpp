/*
 * Holds the board's code points and turns code points into text, both for the board's list and for
 * the emoticon converter.
 */
#include "core/chat/Emoji.h"

#include <array>

namespace {
constexpr std::array<char32_t, Emoji::kCount> kBoard = {
    0x1F60A, 0x1F603, 0x1F609, 0x1F62E, 0x1F60B, 0x1F60E, 0x1F621, 0x1F616, 0x1F633,
    0x1F61E, 0x1F62D, 0x1F610, 0x1F607, 0x1F62C, 0x1F606, 0x1F631, 0x1F385, 0x1F634,
    0x1F615, 0x1F637, 0x1F62F, 0x1F60F, 0x1F611, 0x1F496, 0x1F494, 0x1F319, 0x1F31F,
    0x1F31E, 0x1F308, 0x1F60D, 0x1F61A, 0x1F48B, 0x1F339, 0x1F342, 0x1F44D,
};
} // namespace

QStringList Emoji::allEmoji()
{
    QStringList list;
    list.reserve(kCount);
    for (const char32_t code : kBoard)
        list << emojiWithCode(code);
    return list;
}

QString Emoji::emojiWithCode(char32_t code)
{
    // Codes in this range take two UTF-16 units, so a non-empty result has length 2; 0x41 gives
    // the empty text.
    if (code < 0x10000 || code > 0x3FFFF)
        return QString();
    return QString::fromUcs4(&code, 1);
}
