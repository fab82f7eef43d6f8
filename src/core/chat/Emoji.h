#pragma once

#include <QString>
#include <QStringList>

// The 35 emoji of the emoji board, in board order.
class Emoji
{
public:
    static constexpr int kCount = 35;

    static QStringList allEmoji();
    // The text of one code point from U+10000 to U+3FFFF; anything else gives the empty text.
    static QString emojiWithCode(char32_t code);
};
