#include <memory>
#include <ostream>
#include <utility>

#include <QColor>

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "widgets/QVWrongSelectButton.h"

using platform::ui::Control;
using platform::ui::Label;

namespace {

const QColor kTheme(32, 194, 219);
const QColor kNormalTitleGrey = QColor::fromRgbF(0.536f, 0.536f, 0.536f);
const QColor kLightGrey = QColor::fromRgbF(2.f / 3, 2.f / 3, 2.f / 3);

struct StyleCase
{
    const char *scenario;
    QVariantMap style;
    bool selected;
    QColor title;
    QColor border;
    QColor background;
    qreal height;
    qreal radius;
    int fontSize;
};

void PrintTo(const StyleCase &c, std::ostream *out)
{
    *out << c.scenario;
}

class WrongSelectButtonStyleTest : public ::testing::TestWithParam<StyleCase>
{
};

} // namespace

// Each state shows its own colours with the fallbacks of the standard look, a style given by dictionary
// (colour texts, QColor values, numbers) wins over them, and the sizes fall back when left at 0. A
// state colour mixed up, a fallback missing or a dictionary key not reaching its property shows here.
TEST_P(WrongSelectButtonStyleTest, ShowsTheColoursAndSizesOfItsState)
{
    const StyleCase &c = GetParam();
    QVWrongSelectButton button(QRectF(7, 9, 0, 0));
    button.setValuesForKeysWithDictionary(c.style);
    button.setTitle(QStringLiteral("语文"));
    button.setSelected(c.selected);

    EXPECT_EQ(button.isSelected(), c.selected);
    EXPECT_EQ(button.titleColor(Control::StateNormal), c.title);
    EXPECT_EQ(button.currentTitleColor(), c.title);
    EXPECT_EQ(button.borderColor(), c.border);
    EXPECT_EQ(button.backgroundColor(), c.background);
    EXPECT_EQ(button.borderWidth(), 0.5);
    EXPECT_TRUE(button.clipsToBounds());
    EXPECT_EQ(button.cornerRadius(), c.radius);
    EXPECT_EQ(button.height(), c.height);
    // Design points are pixels of the toolkit's fonts.
    EXPECT_EQ(button.titleLabel()->font().pixelSize(), c.fontSize);
    EXPECT_EQ(button.frame().topLeft(), QPointF(7, 9)) << "the origin stays where it was";
}

INSTANTIATE_TEST_SUITE_P(
    States, WrongSelectButtonStyleTest,
    ::testing::Values(
        StyleCase{
            "standard look, not selected", {}, false, kNormalTitleGrey, kLightGrey, Qt::white, 26, 4, 13},
        StyleCase{"standard look, selected", {}, true, Qt::white, kTheme, kTheme, 26, 4, 13},
        StyleCase{"own style, not selected",
                  {{"textNormalC", "#102030"},
                   {"borderNormalC", QColor(1, 2, 3)},
                   {"bgNormalC", "#eeeeee"},
                   {"textSelectedC", "#ff0000"},
                   {"textHeight", 32},
                   {"roundedCorners", 13},
                   {"textFont", 15}},
                  false,
                  QColor(0x10, 0x20, 0x30),
                  QColor(1, 2, 3),
                  QColor(0xee, 0xee, 0xee),
                  32,
                  13,
                  15},
        StyleCase{"own style, selected; unknown keys and wrong kinds skipped",
                  {{"textSelectedC", "#ff0000"},
                   {"bgSelectedC", QColor(9, 9, 9)},
                   {"borderSelectedC", "not a colour"},
                   {"textHeight", "tall"},
                   {"selected", true}},
                  true,
                  QColor(255, 0, 0),
                  kTheme,
                  QColor(9, 9, 9),
                  26,
                  4,
                  13}),
    [](const ::testing::TestParamInfo<StyleCase> &info) { return "Case" + std::to_string(info.index); });

// The width is the fitted title width capped at 150, plus the extra width (20 by default): a long title
// makes a 170-point button and is cut at its tail, a short one is shown whole. A missing cap would let
// one long name push every other button out of the menu.
TEST(WrongSelectButtonTest, FitsItsTitleUpToTheCap)
{
    QVWrongSelectButton shortButton;
    shortButton.setTitle(QStringLiteral("数学"));
    const qreal shortFitted = shortButton.width() - 20;
    EXPECT_GT(shortFitted, 10);
    EXPECT_LT(shortFitted, 60);
    shortButton.layoutIfNeeded();
    EXPECT_EQ(shortButton.titleLabel()->displayedLines(), QStringList{QStringLiteral("数学")});

    QVWrongSelectButton longButton;
    const QString longTitle = QStringLiteral("二〇二四学年第一学期期末全区统一质量检测数学试卷");
    longButton.setTitle(longTitle);
    EXPECT_EQ(longButton.width(), 170);
    longButton.layoutIfNeeded();
    const QStringList lines = longButton.titleLabel()->displayedLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(QChar(0x2026))) << lines.first().toStdString();
    EXPECT_TRUE(longTitle.startsWith(lines.first().chopped(1)));

    QVWrongSelectButton wider;
    wider.setTextDefaultW(40);
    wider.setTitle(longTitle);
    EXPECT_EQ(wider.width(), 190);
}

// A title cut to the widest button keeps half the extra width clear at each side, its "…" included:
// laid across the whole button it ran into the border. Also when a menu stretches the button.
class WrongSelectButtonMarginTest : public ::testing::TestWithParam<std::pair<qreal, qreal>>
{
};

TEST_P(WrongSelectButtonMarginTest, CutTitleKeepsItsMargins)
{
    const auto [extra, stretch] = GetParam();
    QVWrongSelectButton button;
    button.setTextDefaultW(extra);
    button.setTitle(QStringLiteral("二〇二四学年第一学期期末全区统一质量检测数学试卷"));
    button.setFrame(QRectF(0, 0, button.width() + stretch, button.height()));
    button.layoutIfNeeded();
    const qreal margin = (extra > 0 ? extra : 20) / 2;
    const QRectF title = button.titleLabel()->frame();
    EXPECT_GE(title.left(), margin - 0.5);
    EXPECT_LE(title.right(), button.width() - margin + 0.5);
    EXPECT_TRUE(button.titleLabel()->displayedLines().value(0).endsWith(QChar(0x2026)));
}

INSTANTIATE_TEST_SUITE_P(Extras, WrongSelectButtonMarginTest,
                         ::testing::Values(std::pair<qreal, qreal>{0, 0}, std::pair<qreal, qreal>{40, 0},
                                           std::pair<qreal, qreal>{0, 30}));

// Used alone as an on/off switch: each flip shows the other state's colours; a style changed after the
// title shows at the next change of state; code that flips the selection through the plain control
// still gets the colours (a stale look would tell the user the opposite of the stored flag).
TEST(WrongSelectButtonTest, FlipsBetweenItsStates)
{
    QVWrongSelectButton button;
    button.setTitle(QStringLiteral("典型题"));
    ASSERT_FALSE(button.isSelected());

    button.setSelectedOppositionState();
    EXPECT_TRUE(button.isSelected());
    EXPECT_EQ(button.backgroundColor(), kTheme);
    button.setSelectedOppositionState();
    EXPECT_FALSE(button.isSelected());
    EXPECT_EQ(button.backgroundColor(), QColor(Qt::white));

    button.setBgSelectedC(QColor(200, 0, 0));
    button.setSelected(true);
    EXPECT_EQ(button.backgroundColor(), QColor(200, 0, 0));

    static_cast<Control &>(button).setSelected(false);
    EXPECT_EQ(button.backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(button.currentTitleColor(), kNormalTitleGrey);

    // Setting the title again leaves the button not selected.
    button.setSelected(true);
    button.setTitle(QStringLiteral("普通题"));
    EXPECT_FALSE(button.isSelected());
    EXPECT_EQ(button.borderColor(), kLightGrey);
}
