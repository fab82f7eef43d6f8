#include <functional>

#include <QFontInfo>
#include <QGlyphRun>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRawFont>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "platform/ui/Label.h"

using platform::ui::Label;

namespace {

const QString kColourEmojiFamily = QStringLiteral("Noto Color Emoji");

bool isColourEmojiFamily(const QString &family)
{
    return family.compare(kColourEmojiFamily, Qt::CaseInsensitive) == 0;
}

// The glyphs of `text` laid out on one line in `font`, counted per font they are drawn from.
QMap<QString, int> glyphsPerFamily(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    QMap<QString, int> glyphs;
    for (const QGlyphRun &run : layout.glyphRuns())
        glyphs[run.rawFont().familyName().toLower()] += int(run.glyphIndexes().size());
    return glyphs;
}

int colourEmojiGlyphs(const QString &text, const QFont &font)
{
    const QMap<QString, int> glyphs = glyphsPerFamily(text, font);
    int count = 0;
    for (auto it = glyphs.cbegin(); it != glyphs.cend(); ++it)
        count += isColourEmojiFamily(it.key()) ? it.value() : 0;
    return count;
}

// The glyphs of `text` in `font` that are a font's mark for a character it has no glyph for.
int unknownGlyphs(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine().setLineWidth(100000);
    layout.endLayout();
    int count = 0;
    for (const QGlyphRun &run : layout.glyphRuns())
        count += int(run.glyphIndexes().count(0));
    return count;
}

struct TextFontCase
{
    const char *name;
    std::function<QFont()> font;
};

void PrintTo(const TextFontCase &c, std::ostream *os)
{
    *os << c.name;
}

// The fonts text is drawn in: Qt's own widgets start with the default family, rich text may name a
// generic one, the app's labels use their own.
const TextFontCase kTextFonts[] = {
    {"default font", [] { return QFont(); }},
    {"line edit", [] { return QLineEdit().font(); }},
    {"text edit", [] { return QTextEdit().document()->defaultFont(); }},
    {"list widget", [] { return QListWidget().font(); }},
    {"dialog button", [] { return QPushButton().font(); }},
    {"generic sans-serif", [] { return QFont(QStringLiteral("sans-serif")); }},
    {"app text", [] { return Label::systemFont(17); }},
    {"app bold text", [] { return Label::systemFont(14, true); }},
};

class TextFontTest : public ::testing::TestWithParam<TextFontCase>
{
};

} // namespace

// Plain text is set in a text font and never touches the colour emoji font: that font holds the digits
// and the space too, and were it the first font of Qt's default family, every line in a list, an editor
// or a dialog would draw them from its PNG bitmaps, ten times slower to scroll.
TEST_P(TextFontTest, PlainTextIsNotSetInTheColourEmojiFont)
{
    const QFont font = GetParam().font();
    EXPECT_FALSE(isColourEmojiFamily(QFontInfo(font).family()));
    for (const QString &text : {QStringLiteral("第12条通知：本周五下午召开家长会"),
                                QStringLiteral("Row 1234, 56.7% #8 *9 (ok)"), QStringLiteral("0123456789 ")})
        EXPECT_EQ(colourEmojiGlyphs(text, font), 0) << text.toStdString();
}

// The emoji in a line still come from the colour emoji font, and only they do: the letters and spaces
// around them stay in the text font.
TEST_P(TextFontTest, EmojiAmongTextComeFromTheColourEmojiFont)
{
    const QFont font = GetParam().font();
    EXPECT_EQ(colourEmojiGlyphs(QStringLiteral("好😀 ok 😊 12"), font), 2);
    EXPECT_EQ(colourEmojiGlyphs(QStringLiteral("👍🎉"), font), 2);
}

// A private-use character of a text (a peer's, a server's) shows as the text font shows any character it
// has no glyph for, never as one of the app's icons: the icon font holds glyphs at those code points
// (U+E000 is its "!" in a circle), and as a fallback of text it would draw them as icons.
TEST_P(TextFontTest, PrivateUseCharactersAreNeverDrawnAsIcons)
{
    const QFont font = GetParam().font();
    for (const char32_t codepoint : {U'\uE000', U'\uE5C5', U'\uF8FF', U'\U000F0001'}) {
        const QString text = QStringLiteral("注意") + QString::fromUcs4(&codepoint, 1) + QStringLiteral("ok");
        SCOPED_TRACE(QString::number(uint(codepoint), 16).toStdString());
        const QMap<QString, int> glyphs = glyphsPerFamily(text, font);
        EXPECT_FALSE(glyphs.contains(QStringLiteral("material icons")));
        EXPECT_EQ(unknownGlyphs(text, font), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextFontTest, ::testing::ValuesIn(kTextFonts),
                         [](const ::testing::TestParamInfo<TextFontCase> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char('-'));
                             return name.toStdString();
                         });
