#pragma once

#include <QString>

// Short words that must not be broken across lines. Line breaking by the Unicode rules may break CJK
// text between any two of its characters, so a list of names ("王小明、杨梓萱、…") can lose a name's
// last characters to the next line. A word joiner (U+2060) between the characters forbids that break
// and takes no room when drawn.
namespace platform::ui::WordJoiner {

inline constexpr QChar kJoiner = QChar(0x2060);

// The text with every word of 2 to `maxLength` letters glued together; words are the runs of letters
// between anything else (separators such as "、", "，" or spaces). Longer runs still break as usual.
QString keepingShortWordsWhole(const QString &text, int maxLength);

// The text without word joiners: what a reader of the text gets back.
QString withoutJoiners(QString text);

} // namespace platform::ui::WordJoiner
