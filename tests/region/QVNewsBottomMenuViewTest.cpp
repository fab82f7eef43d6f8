#include <QPointer>

#include "DetailScreenFixture.h"
#include "region/QVNewsBottomMenuViewDelegate.h"

namespace {

using namespace detail_test;

// Records what the menu tells it.
class Listener : public QObject, public QVNewsBottomMenuViewDelegate
{
public:
    void newsBottomMenuViewClickedAtIndex(QVNewsBottomMenuView *, int index) override { indexes << index; }

    QList<int> indexes;
};

class NewsBottomMenuTest : public DetailScreenFixture
{
protected:
    QVNewsBottomMenuView *showMenu(Listener *listener)
    {
        if (!window)
            show(new ZRMyViewController(), QSizeF(414, 736));
        QVNewsBottomMenuView *menu = QVNewsBottomMenuView::create();
        menu->setDelegate(listener, listener);
        menu->initBaseView();
        menu->showWithContentView(menu);
        support::pumpEvents();
        return menu;
    }
};

// Four columns 73 points wide from 10 points in, whatever the window's width (a fifth still fits);
// each icon 63 points square at 20 down, its caption below it. Would catch columns spread over a wider
// screen, or buttons tagged out of order (the page would act on the wrong item).
TEST_F(NewsBottomMenuTest, LaysOutFixedColumns)
{
    Listener listener;
    QVNewsBottomMenuView *menu = showMenu(&listener);
    ASSERT_EQ(menu->toolButtons().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(menu->toolButtons().at(i)->frame(), QRectF(10 + 73 * i + 5, 20, 63, 63)) << i;
        EXPECT_EQ(menu->toolButtons().at(i)->tag(), i);
        EXPECT_EQ(menu->captions().at(i)->frame(), QRectF(10 + 73 * i, 83, 73, 21)) << i;
        EXPECT_FALSE(menu->toolButtons().at(i)->image(platform::ui::Control::StateNormal).isNull()) << i;
    }
    EXPECT_EQ(menu->frame().width(), 414);
}

// An item tells the page its index, then the menu goes; "取消" closes it without a word.
TEST_F(NewsBottomMenuTest, ItemTellsThenClosesAndCancelOnlyCloses)
{
    Listener listener;
    QPointer<QVNewsBottomMenuView> menu = showMenu(&listener);
    menu->toolButtons().at(2)->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_EQ(listener.indexes, QList<int>{2});
    QINDRA_PUMP_UNTIL(menu.isNull());

    menu = showMenu(&listener);
    menu->cancelButton()->sendActions(platform::ui::Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(menu.isNull());
    EXPECT_EQ(listener.indexes, QList<int>{2});
}

} // namespace
