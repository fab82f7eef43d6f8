#include <QPointer>

#include "ClassScreenFixture.h"
#include "class/QVClassMenuView.h"
#include "class/QVClassMenuViewDelegate.h"
#include "class/QVClassSelectView.h"
#include "class/QVClassTopMenuButton.h"
#include "class/QVClassTopMenuView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "support/DataSourceRow.h"

namespace {

using class_test::ClassScreenFixture;

struct Choice
{
    int calls = 0;
    QVariantMap info;
    int index = -1;
};

class ClassPopupViewsTest : public ClassScreenFixture
{
protected:
    // A teacher with `count` classes, the class at `current` chosen.
    void storeClasses(int count, int current)
    {
        QVariantList classes;
        for (int i = 0; i < count; ++i)
            classes << QVariantMap{{"id", 5000 + i}, {"name", QStringLiteral("%1班").arg(i + 1)}};
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setInteger(0, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
        defaults.setObject(classes, QString::fromLatin1(QVDefaultsKeys::kCurrentClassInfoKey));
        defaults.setInteger(current, QString::fromLatin1(QVDefaultsKeys::kCurrentClassIndexKey));
    }
    platform::ui::View *host()
    {
        if (!screen) {
            screen = new platform::ui::ViewController();
            show(screen);
        }
        return screen->view();
    }
    platform::ui::ViewController *screen = nullptr;
};

// The switcher with four classes: the panel opens two rows high (80 points), the stored class is the
// selected button in the theme colour, a button closes the overlay and reports its entry and index.
TEST_F(ClassPopupViewsTest, SwitcherReportsTheChosenClass)
{
    storeClasses(4, 2);
    Choice choice;
    auto *menu = new QVClassTopMenuView(QRectF(0, 0, 375, 667));
    menu->setDidSelectWithInfo([&](const QVariantMap &info, int index) {
        ++choice.calls;
        choice.info = info;
        choice.index = index;
    });
    host()->addSubview(menu);
    menu->show();
    EXPECT_DOUBLE_EQ(menu->contentScrollView()->frame().height(), 80);
    ASSERT_EQ(menu->buttons().size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(menu->buttons().at(i)->isSelected(), i == 2) << i;
    EXPECT_EQ(menu->buttons().at(2)->borderColor(), QColor(32, 194, 219));
    EXPECT_EQ(menu->buttons().at(1)->borderColor(), QColor(220, 220, 220));
    EXPECT_DOUBLE_EQ(menu->buttons().at(3)->frame().x(), 10);

    const QPointer<QVClassTopMenuView> alive(menu);
    menu->buttons().at(3)->sendActions(platform::ui::Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(choice.calls, 1);
    EXPECT_EQ(choice.index, 3);
    EXPECT_EQ(choice.info.value("name"), QStringLiteral("4班"));
    EXPECT_TRUE(!alive || !alive->parentWidget());
}

// Seventeen classes open five rows (185 points) that scroll to the sixth; closing by the dimmed area
// reports nothing.
TEST_F(ClassPopupViewsTest, SwitcherScrollsAndClosesWithoutAChoice)
{
    storeClasses(17, 0);
    Choice choice;
    auto *menu = new QVClassTopMenuView(QRectF(0, 0, 320, 568));
    menu->setDidSelectWithInfo([&](const QVariantMap &, int) { ++choice.calls; });
    host()->addSubview(menu);
    menu->show();
    EXPECT_DOUBLE_EQ(menu->contentScrollView()->frame().height(), 185);
    EXPECT_DOUBLE_EQ(menu->contentScrollView()->contentSize().height(), 220);
    const QPointer<QVClassTopMenuView> alive(menu);
    menu->tapDisView(nullptr);
    support::pumpEvents();
    EXPECT_EQ(choice.calls, 0);
    EXPECT_TRUE(!alive || !alive->parentWidget());
}

// The drop-down lists a parent's children by name, unfolds to their rows, reports a chosen row and
// folds; its action menu (type 2) holds "发布" and "查看评论"; a tap outside folds without a choice.
TEST_F(ClassPopupViewsTest, DropDownListsChildrenAndActions)
{
    signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    Choice choice;
    auto *drop = new QVClassSelectView(QRectF(0, 0, 375, 667), 0);
    drop->setDidSelectWithInfo([&](const QVariantMap &info, int index) {
        ++choice.calls;
        choice.info = info;
        choice.index = index;
    });
    host()->addSubview(drop);
    drop->showDescView();
    EXPECT_EQ(drop->tableView()->frame(), QRectF(245, 64, 120, 70));
    ASSERT_EQ(drop->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(
        support::dataSourceRow(drop, drop->tableView(), platform::ui::IndexPath(0, 1))->textLabel()->text(),
        QStringLiteral("张子轩"));
    drop->tableViewDidSelectRowAtIndexPath(drop->tableView(), platform::ui::IndexPath(0, 1));
    support::pumpEvents();
    EXPECT_EQ(choice.calls, 1);
    EXPECT_EQ(choice.index, 1);
    EXPECT_EQ(choice.info.value("name"), QStringLiteral("张子轩"));

    auto *actions = new QVClassSelectView(QRectF(0, 0, 375, 667), 2);
    actions->setDidSelectWithInfo([&](const QVariantMap &, int) { ++choice.calls; });
    host()->addSubview(actions);
    actions->showDescView();
    EXPECT_EQ(actions->classesInfo().at(1).toMap().value("name"), QStringLiteral("查看评论"));
    EXPECT_EQ(actions->classesInfo().at(1).toMap().value("index"), 1);
    const QPointer<QVClassSelectView> alive(actions);
    actions->tapDisView(nullptr);
    support::pumpEvents();
    EXPECT_EQ(choice.calls, 1);
    EXPECT_TRUE(!alive || !alive->parentWidget());
}

class Recorder : public QVClassMenuViewDelegate
{
public:
    void classMenuViewClickedAtIndex(QVClassMenuView *, int index) override { indexes << index; }
    QList<int> indexes;
};

// A menu item: the icon from the server with "menu_default" meanwhile, the name at 10 points on a
// 568-point screen and 12 on a 667-point one, the mark hidden until shown, and a tap reporting the
// item's tag only to a delegate.
TEST_F(ClassPopupViewsTest, MenuItemReportsItsTag)
{
    for (const QSizeF &size : {QSizeF(320, 568), QSizeF(375, 667)}) {
        window.reset();
        screen = nullptr;
        show(screen = new platform::ui::ViewController(), size);
        const QVariantMap record{
            {"tag", 3}, {"name", "班级之星"}, {"icon", "menu/class_stars.png"}, {"updateTime", 7}};
        auto *item = new QVClassMenuView(QRectF(0, 0, size.width() / 5, size.width() * 0.21875), record);
        screen->view()->addSubview(item);
        EXPECT_EQ(item->nameLabel()->font(), platform::ui::Label::systemFont(size.height() == 568 ? 10 : 12));
        EXPECT_TRUE(item->iconUrl().endsWith("/file/menu/class_stars.png?time=7"));
        EXPECT_FALSE(item->isNewMessageSignShown());
        item->showNewMessageSign(true);
        EXPECT_TRUE(item->isNewMessageSignShown());
        item->button()->sendActions(platform::ui::Control::TouchUpInside);
        Recorder recorder;
        item->setDelegate(&recorder);
        item->button()->sendActions(platform::ui::Control::TouchUpInside);
        EXPECT_EQ(recorder.indexes, QList<int>{3});
        item->setDelegate(nullptr);
    }
}

} // namespace
