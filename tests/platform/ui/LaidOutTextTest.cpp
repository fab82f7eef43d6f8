#include <functional>

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/LaidOutText.h"

namespace {

using platform::ui::LaidOutText;
using Wrap = LaidOutText::Wrap;

// The font's own figures, so expectations do not restate the layout.
struct Metrics
{
    QFont font = platform::ui::Label::systemFont(14);
    QFontMetricsF fm{font};
    qreal cjk = fm.horizontalAdvance(QStringLiteral("一")); // every ideograph is this wide
    qreal step = fm.lineSpacing();
    qreal advance(const QString &text) const { return fm.horizontalAdvance(text); }
};

struct HitCase
{
    const char *label;
    QString text;
    std::function<qreal(const Metrics &)> width;
    Wrap wrap;
    qreal lineSpacing;
    std::function<QPointF(const Metrics &)> point;
    qsizetype expected;
};

void PrintTo(const HitCase &c, std::ostream *os)
{
    *os << c.label;
}

class LaidOutTextHitTest : public ::testing::TestWithParam<HitCase>
{
};

const QString kSeven = QStringLiteral("一二三四五六七");
const auto kThreeIdeographs = [](const Metrics &m) { return 3 * m.cjk + 1; };

// The character under a point of wrapped text: the right one on each line, and none right of a short
// line's end, in the gap between lines, or below the text. Would catch lines counted from the bottom,
// a point between lines given to a neighbour, the line end treated as the layout width, or an emoji
// hit on its second UTF-16 unit.
TEST_P(LaidOutTextHitTest, FindsTheCharacterUnderAPoint)
{
    const HitCase &c = GetParam();
    const Metrics m;
    const LaidOutText text(c.text, m.font, c.width(m), c.wrap, c.lineSpacing);
    EXPECT_EQ(text.characterIndexAtPoint(c.point(m)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Points, LaidOutTextHitTest,
    ::testing::Values(
        HitCase{"cjkFirst", kSeven, kThreeIdeographs, Wrap::Characters, 0,
                [](const Metrics &) { return QPointF(1, 1); }, 0},
        HitCase{"cjkEndOfFirstLine", kSeven, kThreeIdeographs, Wrap::Characters, 0,
                [](const Metrics &m) { return QPointF(3 * m.cjk - 1, m.step / 2); }, 2},
        HitCase{"cjkSecondLineMiddle", kSeven, kThreeIdeographs, Wrap::Characters, 0,
                [](const Metrics &m) { return QPointF(1.5 * m.cjk, 1.5 * m.step); }, 4},
        HitCase{"cjkLastLineOnlyCharacter", kSeven, kThreeIdeographs, Wrap::Characters, 0,
                [](const Metrics &m) { return QPointF(m.cjk / 2, 2.5 * m.step); }, 6},
        HitCase{"rightOfShortLastLine", kSeven, kThreeIdeographs, Wrap::Characters, 0,
                [](const Metrics &m) { return QPointF(2 * m.cjk, 2.5 * m.step); }, LaidOutText::kNoIndex},
        HitCase{"belowTheText", kSeven, kThreeIdeographs, Wrap::Characters, 0,
                [](const Metrics &m) { return QPointF(1, 3 * m.step + 2); }, LaidOutText::kNoIndex},
        HitCase{"inTheGapBetweenLines", kSeven, kThreeIdeographs, Wrap::Characters, 6,
                [](const Metrics &m) { return QPointF(m.cjk / 2, m.step + 3); }, LaidOutText::kNoIndex},
        HitCase{"justBelowTheGap", kSeven, kThreeIdeographs, Wrap::Characters, 6,
                [](const Metrics &m) { return QPointF(m.cjk / 2, m.step + 7); }, 3},
        HitCase{"latinWordsWrapWhole", QStringLiteral("hello world again"),
                [](const Metrics &m) { return m.advance(QStringLiteral("hello world")) + 2; }, Wrap::Words, 0,
                [](const Metrics &m) {
                    return QPointF(m.advance(QStringLiteral("a")) + m.advance(QStringLiteral("g")) / 2,
                                   1.5 * m.step);
                },
                13},
        HitCase{"latinPastTheEnd", QStringLiteral("abc"), [](const Metrics &) { return 200.0; }, Wrap::Words,
                0, [](const Metrics &m) { return QPointF(m.advance(QStringLiteral("abc")) + 5, m.step / 2); },
                LaidOutText::kNoIndex},
        HitCase{"emojiCountsFromItsFirstUnit", QString::fromUcs4(U"a\U0001F60Ab"),
                [](const Metrics &) { return 200.0; }, Wrap::Characters, 0,
                [](const Metrics &m) {
                    const QString emoji = QString::fromUcs4(U"\U0001F60A");
                    return QPointF(m.advance(QStringLiteral("a")) + m.advance(emoji) / 2, m.step / 2);
                },
                1}),
    [](const ::testing::TestParamInfo<HitCase> &info) { return std::string(info.param.label); });

// The size is the widest line by the lines' height: a short text is as wide as itself, a wrapped
// one as its widest line, and each line adds the font's line spacing and the extra spacing.
TEST(LaidOutTextSizeTest, WidestLineByTheLines)
{
    const Metrics m;
    const LaidOutText shortText(QStringLiteral("一二"), m.font, 200, Wrap::Characters);
    EXPECT_EQ(shortText.lineCount(), 1);
    EXPECT_EQ(shortText.size().width(), std::ceil(2 * m.cjk));
    const LaidOutText wrapped(kSeven, m.font, 3 * m.cjk + 1, Wrap::Characters, 4);
    EXPECT_EQ(wrapped.lineCount(), 3);
    EXPECT_EQ(wrapped.size().width(), std::ceil(3 * m.cjk));
    EXPECT_GE(wrapped.size().height(), 2 * (m.step + 4) + m.fm.height() - 1);
    EXPECT_LE(wrapped.size().height(), 3 * (m.step + 4));
    const LaidOutText empty(QString(), m.font, 200, Wrap::Characters);
    EXPECT_EQ(empty.lineCount(), 0);
    EXPECT_EQ(empty.characterIndexAtPoint(QPointF(1, 1)), LaidOutText::kNoIndex);
}

} // namespace
