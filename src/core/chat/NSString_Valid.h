#pragma once

#include <QString>

// Text checks of the chat screens.
namespace NSString_Valid {

// True when the text is one or more characters, all from U+4E00 to U+9FA5.
bool isChinese(const QString &text);

} // namespace NSString_Valid
