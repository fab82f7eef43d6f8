/*
 * Checks a menu row in three respects: its layout on two screen sizes, the entry it hands to its
 * delegate on a tap, and the order in which it loads icons and the school logo. Each test builds
 * its entries with the same generator and places the row on a freshly shown screen. Pictures
 * arrive only when the icon test finishes the recorded requests by hand, so it can check the
 * buttons between one answer and the next.
 */
#include "school/QVSchoolMenuView.h"
#include "SchoolScreenFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "school/QVSchoolMenuViewDelegate.h"

namespace {

using namespace school_test;
using platform::ui::Control;
using scenario_cases::PrintTo;

struct RecordingDelegate : QVSchoolMenuViewDelegate
{
    void schoolMenuViewDidClickedAtData(QVSchoolMenuView *, const QVariantMap &data) override
    {
        taps << data;
    }
    QVariantList taps;
};

// Tags run down from 10 while places run up from 0, so the two never agree in the short lists used
// here: the entry at place 2 has tag 8.
QVariantList entries(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << QVariantMap{{"name", QStringLiteral("入口%1").arg(i)},
                            {"tag", 10 - i},
                            {"description", QStringLiteral("说明%1").arg(i)},
                            {"icon", QStringLiteral("menu/m%1.png").arg(i)},
                            {"updateTime", 7}};
    return list;
}

class SchoolMenuViewTest : public SchoolScreenFixture
{
protected:
    QVSchoolMenuView *makeMenu(const QVariantList &menus, const QSizeF &screen = QSizeF(375, 667))
    {
        // The screen has to be shown first, because topScreen() supplies the view that takes the
        // menu.
        show(new platform::ui::ViewController(), screen);
        auto *menu = new QVSchoolMenuView(QRectF(0, 100, screen.width(), screen.width() * 0.34375), menus);
        topScreen()->view()->addSubview(menu);
        return menu;
    }
};

struct ScreenCase
{
    const char *scenario;
    QSizeF screen;
    qreal caption;
    qreal description;
};

class SchoolMenuViewScreenTest : public SchoolMenuViewTest, public ::testing::WithParamInterface<ScreenCase>
{
};

// On each screen the row lays out five buttons as three to the width and scrolls sideways, with the
// type of the screen kind; an entry without a description shows the fixed text.
TEST_P(SchoolMenuViewScreenTest, FiveEntriesScrollWithTheTypeOfTheScreen)
{
    const ScreenCase &c = GetParam();
    QVariantList menus = entries(5);
    QVariantMap bare = menus.at(3).toMap();
    bare.remove("description");
    // toMap() gave a copy, so the edited entry must be written back. Entry 3 lacks the key and
    // entry 4 holds a null string, which covers both ways of having no description.
    menus[3] = bare;
    QVariantMap blank = menus.at(4).toMap();
    blank.insert("description", QString());
    menus[4] = blank;
    QVSchoolMenuView *menu = makeMenu(menus, c.screen);

    // Three buttons and four gaps of 8 fill the screen: 320 wide gives (320 - 32) / 3 = 96. Five
    // buttons and six gaps then make the content 5 * 96 + 48 = 528 wide, and the last button
    // starts at 4 * 96 + 40 = 424.
    const qreal width = (c.screen.width() - 32) / 3;
    ASSERT_EQ(menu->menuButtons().size(), 5);
    EXPECT_EQ(menu->contentSize(), QSizeF(5 * width + 48, c.screen.width() * 0.34375));
    EXPECT_EQ(menu->menuButtons().at(4)->frame(),
              QRectF(4 * width + 40, 4, width, c.screen.width() * 0.34375 - 8));
    EXPECT_EQ(menu->captionLabel(0)->font(), platform::ui::Label::systemFont(c.caption));
    EXPECT_EQ(menu->descriptionLabel(0)->font(), platform::ui::Label::systemFont(c.description));
    EXPECT_EQ(menu->captionLabel(2)->text(), QStringLiteral("入口2"));
    EXPECT_EQ(menu->descriptionLabel(2)->text(), QStringLiteral("说明2"));
    EXPECT_EQ(menu->descriptionLabel(3)->text(), QStringLiteral("菜单设置里的说明"));
    EXPECT_EQ(menu->descriptionLabel(4)->text(), QStringLiteral("菜单设置里的说明"));
}

INSTANTIATE_TEST_SUITE_P(Screens, SchoolMenuViewScreenTest,
                         ::testing::Values(ScreenCase{"small", QSizeF(320, 568), 15, 11},
                                           ScreenCase{"regular", QSizeF(375, 667), 16, 12}));

// A tap reports the entry at the button's place in the list, whatever its tag.
TEST_F(SchoolMenuViewTest, TapReportsTheEntryAtTheButtonsPlace)
{
    QVSchoolMenuView *menu = makeMenu(entries(3));
    RecordingDelegate delegate;
    menu->setMenuDelegate(&delegate);
    menu->menuButtons().at(2)->sendActions(Control::TouchUpInside);
    ASSERT_EQ(delegate.taps.size(), 1);
    EXPECT_EQ(delegate.taps.first(), entries(3).at(2));
}

// The first button ends up with the school's logo also when its own icon fails, with the fallback
// icon meanwhile; another button whose icon fails keeps the fallback icon.
TEST_F(SchoolMenuViewTest, FirstButtonShowsTheLogoAfterItsIconEvenWhenTheIconFails)
{
    signInTeacher();
    QVSchoolMenuView *menu = makeMenu(entries(2));
    const QString root = sim().schoolRoot();
    // Only the two icons are requested at first; the logo waits for the first icon's answer.
    ASSERT_EQ(pictures.requests.size(), 2u);
    EXPECT_EQ(pictures.requests.at(0)->url.toString(), root + "file/menu/m0.png?time=7");
    EXPECT_EQ(pictures.requests.at(1)->url.toString(), root + "file/menu/m1.png?time=7");

    const QImage fallback = platform::ui::Image::named(QStringLiteral("menu_default"));
    // Two null images compare equal, so without this check the fallback comparisons below could
    // pass with no picture at all.
    ASSERT_FALSE(fallback.isNull());
    pictures.requests.at(0)->done(QImage());
    pictures.requests.at(1)->done(QImage());
    // Two failures add just one request, the logo for the first button.
    ASSERT_EQ(pictures.requests.size(), 3u);
    EXPECT_EQ(pictures.requests.at(2)->url.toString(), root + "file/101/logo.png");
    EXPECT_EQ(menu->menuButtons().at(0)->image(Control::StateNormal), fallback);
    EXPECT_EQ(menu->menuButtons().at(1)->image(Control::StateNormal), fallback);

    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::red);
    pictures.requests.at(2)->done(logo);
    EXPECT_EQ(menu->menuButtons().at(0)->image(Control::StateNormal), logo);
}

} // namespace
