#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "PopupContainerScene.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"
#include "widgets/QVFinishedStudentsView.h"

using platform::ui::Button;
using platform::ui::View;

namespace {

const QString kNames = QStringLiteral("王小明、李思雨、张子涵、刘一诺、陈浩然、杨梓萱");
const QString kSummary = QStringLiteral("教师已签收3人（3/5）\n家长已签收28人（28/40）");

enum class Card { Names, Summary };

QVFinishedStudentsView *showCard(Card card)
{
    QVFinishedStudentsView *view = QVFinishedStudentsView::create();
    if (card == Card::Names)
        view->showWithText(kNames, QStringLiteral("已完成（6）"));
    else
        view->showWithText(kSummary);
    return view;
}

// The grey-216 hairlines of a card, by their y.
QList<qreal> hairlinesOf(const View *card, qreal width)
{
    QList<qreal> ys;
    for (QWidget *child : card->subviews())
        if (auto *line = qobject_cast<View *>(child);
            line && line->height() == 0.5 && line->width() == width &&
            line->backgroundColor() == platform::ui::rgb(216, 216, 216))
            ys << line->y();
    return ys;
}

Button *buttonTitled(const View *card, const QString &title)
{
    for (Button *button : card->findChildren<Button *>())
        if (button->currentTitle() == title)
            return button;
    return nullptr;
}

struct ShowCase
{
    const char *name;
    Card card;
    QSizeF screen;
};

class QVFinishedStudentsViewShowTest : public support::AppHomeFixture,
                                       public ::testing::WithParamInterface<ShowCase>
{
};

} // namespace

// Each show operation makes only its own card visible, rounds and clips it, draws its hairlines across
// the screen's width, fills its texts and brings it to rest 50 points above the screen's middle over a
// layer darkened to black 0.5 that covers the key window. Showing the wrong card, leaving the other one
// visible or centring on the middle would show in one of these rows.
TEST_P(QVFinishedStudentsViewShowTest, CardComesToRestAboveTheMiddle)
{
    const ShowCase &c = GetParam();
    test::PopupContainerScene scene(c.screen);
    QVFinishedStudentsView *view = showCard(c.card);
    const bool names = c.card == Card::Names;
    View *shown = names ? view->contentView() : view->signContentView();
    View *other = names ? view->signContentView() : view->contentView();

    EXPECT_EQ(view->currentView(), shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(other->isHidden());
    EXPECT_TRUE(shown->clipsToBounds());
    EXPECT_EQ(shown->cornerRadius(), 5);
    EXPECT_EQ(shown->alpha(), 1);
    EXPECT_EQ(shown->center(), QPointF(scene.width() / 2, (scene.height() - 100) / 2));
    EXPECT_LE(shown->maxX(), scene.width()) << "the card fits the screen";
    EXPECT_GE(shown->x(), 0);
    EXPECT_EQ(view->frame(), QRectF(0, 0, scene.width(), scene.height()));
    EXPECT_EQ(view->backgroundColor(), platform::ui::rgb(0, 0, 0, 0.5));
    EXPECT_TRUE(scene.window->overlays().contains(view));
    EXPECT_EQ(hairlinesOf(shown, scene.width()), names ? (QList<qreal>{30, 190}) : QList<qreal>{80});
    EXPECT_TRUE(hairlinesOf(other, scene.width()).isEmpty());
    if (names) {
        EXPECT_EQ(view->textView()->text(), kNames);
        EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("已完成（6）"));
    } else {
        EXPECT_EQ(view->signText()->text(), kSummary);
        EXPECT_EQ(view->signText()->displayedLines().size(), 2) << "both summary lines show whole";
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, QVFinishedStudentsViewShowTest,
                         ::testing::Values(ShowCase{"names375", Card::Names, QSizeF(375, 667)},
                                           ShowCase{"names320", Card::Names, QSizeF(320, 568)},
                                           ShowCase{"summary375", Card::Summary, QSizeF(375, 667)},
                                           ShowCase{"summary320", Card::Summary, QSizeF(320, 568)}),
                         [](const ::testing::TestParamInfo<ShowCase> &info) {
                             return std::string(info.param.name);
                         });

namespace {
struct ButtonCase
{
    const char *name;
    Card card;
    const char *title;
};
class QVFinishedStudentsViewButtonTest : public support::AppHomeFixture,
                                         public ::testing::WithParamInterface<ButtonCase>
{
};
class QVFinishedStudentsViewCloseTest : public support::AppHomeFixture
{
};
} // namespace

// A tap on the darkened layer (even over a button of the screen below) leaves the card up and reaches
// nothing; each of the card's two buttons then closes it the same way, removing the view.
TEST_P(QVFinishedStudentsViewButtonTest, OnlyTheCardsButtonsClose)
{
    const ButtonCase &c = GetParam();
    test::PopupContainerScene scene;
    scene.screenButton(QRectF(0, scene.height() - 60, scene.width(), 60));
    QPointer<QVFinishedStudentsView> view = showCard(c.card);

    scene.tap(QPointF(qRound(scene.width() / 2), scene.height() - 30));
    scene.tap(QPointF(5, 30));
    support::pumpEvents();
    ASSERT_TRUE(view);
    EXPECT_EQ(scene.count<QVFinishedStudentsView>(), 1);
    EXPECT_EQ(scene.screenPresses, 0);

    Button *button = buttonTitled(view->currentView(), QString::fromUtf8(c.title));
    ASSERT_TRUE(button);
    scene.tap(scene.centerOf(button));
    EXPECT_EQ(scene.count<QVFinishedStudentsView>(), 0);
    support::pumpEvents();
    EXPECT_FALSE(view);
}

INSTANTIATE_TEST_SUITE_P(Buttons, QVFinishedStudentsViewButtonTest,
                         ::testing::Values(ButtonCase{"namesCancel", Card::Names, "取消"},
                                           ButtonCase{"namesPost", Card::Names, "确定"},
                                           ButtonCase{"summaryCancel", Card::Summary, "取消"},
                                           ButtonCase{"summaryPost", Card::Summary, "确定"}),
                         [](const ::testing::TestParamInfo<ButtonCase> &info) {
                             return std::string(info.param.name);
                         });

// Closing with the slide running: the card sinks below the screen fading to 0.1 and the layer clears,
// the view stays until the slide ends; a second press meanwhile starts nothing more.
TEST_F(QVFinishedStudentsViewCloseTest, CloseSinksTheCardThenRemovesTheView)
{
    test::PopupContainerScene scene;
    QPointer<QVFinishedStudentsView> view = showCard(Card::Names);
    View *card = view->currentView();

    platform::ui::Animation::setEnabled(true);
    scene.tap(scene.centerOf(buttonTitled(card, QStringLiteral("确定"))));
    scene.tap(scene.centerOf(buttonTitled(card, QStringLiteral("取消"))));
    EXPECT_EQ(card->alpha(), qreal(0.1));
    EXPECT_EQ(card->center(), QPointF(scene.width() / 2, scene.height() + card->height() / 2));
    EXPECT_EQ(view->backgroundColor().alpha(), 0);
    EXPECT_TRUE(scene.window->overlays().contains(view.data()));
    QINDRA_PUMP_UNTIL(!view);
    platform::ui::Animation::setEnabled(false);
}

// The screens' pattern: before showing a new card the screen removes the view it showed last, so one
// card is up at a time even when the old one is still up.
TEST_F(QVFinishedStudentsViewCloseTest, ANewCardReplacesTheOneUp)
{
    test::PopupContainerScene scene;
    QPointer<QVFinishedStudentsView> last = showCard(Card::Names);
    if (last)
        last->removeFromSuperview();
    last = showCard(Card::Summary);
    EXPECT_EQ(scene.count<QVFinishedStudentsView>(), 1);
    support::pumpEvents();
    QList<QVFinishedStudentsView *> alive = scene.window->findChildren<QVFinishedStudentsView *>();
    EXPECT_EQ(alive, QList<QVFinishedStudentsView *>{last.data()});
}

namespace {
class QVFinishedStudentsViewNamesTest : public support::AppHomeFixture,
                                        public ::testing::WithParamInterface<QSizeF>
{
};
} // namespace

// A long list of names wraps in the card with every name whole on one line, at both phone widths: the
// line-breaking rules alone let a line end after "杨" and the next start with "梓萱". The text read back
// is the list as given.
TEST_P(QVFinishedStudentsViewNamesTest, NoNameIsSplitBetweenLines)
{
    test::PopupContainerScene scene(GetParam());
    const QString names =
        QStringLiteral("王小明、李思雨、张子涵、刘一诺、陈浩然、杨梓萱、赵雨泽、黄欣怡、周子墨、"
                       "吴思远、徐梦琪、孙嘉懿、马俊熙、朱诗涵、胡宇轩、郭可馨、何沐阳、高语桐");
    QVFinishedStudentsView *view = QVFinishedStudentsView::create();
    view->showWithText(names, QStringLiteral("已完成（18）"));
    EXPECT_EQ(view->textView()->text(), names);
    support::pumpEvents();

    QStringList lines;
    const QTextDocument *document = view->textView()->textEdit()->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            lines << block.text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
        }
    ASSERT_GT(lines.size(), 2) << "the list wraps";
    for (const QString &name : names.split(QStringLiteral("、"))) {
        bool whole = false;
        for (const QString &line : lines)
            whole = whole || line.contains(name);
        EXPECT_TRUE(whole) << name.toStdString() << " in " << lines.join(QLatin1Char('|')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, QVFinishedStudentsViewNamesTest,
                         ::testing::Values(QSizeF(375, 667), QSizeF(320, 568)));
