#include <gtest/gtest.h>

#include "core/chat/NSString_Valid.h"

namespace {

// Only U+4E00 to U+9FA5 count: a space, a digit, a Latin letter or U+9FA6 among Chinese characters
// makes the text not Chinese, and the empty text is not Chinese either.
TEST(NSString_ValidTest, ChineseMeansOnlyTheCommonIdeographs)
{
    const struct
    {
        QString text;
        bool chinese;
    } cases[] = {
        {QStringLiteral("你好"), true},
        {QString(QChar(0x4E00)) + QChar(0x9FA5), true},
        {QStringLiteral("你 好"), false},
        {QStringLiteral("你好1"), false},
        {QStringLiteral("a你好"), false},
        {QString(QChar(0x9FA6)), false},
        {QString(QChar(0x4DFF)), false},
        {QStringLiteral("你好！"), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NSString_Valid::isChinese(c.text), c.chinese) << c.text.toStdString();
}

} // namespace
