#include "core/chat/ConvertToCommonEmoticonsHelper.h"

#include <array>
#include <utility>

#include "core/chat/Emoji.h"

namespace {

// In the order the converters apply it. No code occurs inside another and all are ASCII, so one
// pass row by row never makes a new match for a later row.
constexpr std::array<std::pair<char32_t, const char *>, Emoji::kCount> kCodes = {{
    {0x1F60A, "[):]"},  {0x1F603, "[:D]"},  {0x1F609, "[;)]"},  {0x1F62E, "[:-o]"}, {0x1F60B, "[:p]"},
    {0x1F60E, "[(H)]"}, {0x1F621, "[:@]"},  {0x1F616, "[:s]"},  {0x1F633, "[:$]"},  {0x1F61E, "[:(]"},
    {0x1F62D, "[:'(]"}, {0x1F610, "[:|]"},  {0x1F607, "[(a)]"}, {0x1F62C, "[8o|]"}, {0x1F606, "[8-|]"},
    {0x1F631, "[+o(]"}, {0x1F385, "[<o)]"}, {0x1F634, "[|-)]"}, {0x1F615, "[*-)]"}, {0x1F637, "[:-#]"},
    {0x1F62F, "[:-*]"}, {0x1F60F, "[^o)]"}, {0x1F611, "[8-)]"}, {0x1F496, "[(|)]"}, {0x1F494, "[(u)]"},
    {0x1F319, "[(S)]"}, {0x1F31F, "[(*)]"}, {0x1F31E, "[(#)]"}, {0x1F308, "[(R)]"}, {0x1F61A, "[(})]"},
    {0x1F60D, "[({)]"}, {0x1F48B, "[(k)]"}, {0x1F339, "[(F)]"}, {0x1F342, "[(W)]"}, {0x1F44D, "[(D)]"},
}};

} // namespace

QString ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(const QString &text)
{
    QString result = text;
    for (const auto &[code, textCode] : kCodes)
        result.replace(Emoji::emojiWithCode(code), QLatin1String(textCode), Qt::CaseSensitive);
    return result;
}

QString ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(const QString &text)
{
    if (text.isEmpty())
        return QString(QLatin1String(""));
    QString result = text;
    for (const auto &[code, textCode] : kCodes)
        result.replace(QLatin1String(textCode), Emoji::emojiWithCode(code), Qt::CaseSensitive);
    return result;
}
