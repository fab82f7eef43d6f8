#pragma once

#include <QString>

// The emoji of the board travel as bracketed text codes ("[):]" for U+1F60A): outgoing text has each
// board emoji replaced by its code, shown text each code by its emoji. Codes match literally (case
// counts); emoji that are not on the board pass unchanged.
class ConvertToCommonEmoticonsHelper
{
public:
    static QString convertToCommonEmoticons(const QString &text);
    static QString convertToSystemEmoticons(const QString &text);
};
