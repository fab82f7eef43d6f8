#include <QPointer>

#include <gtest/gtest.h>

#include "PopupScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {

class ZRActionSheetTest : public test::PopupFixture
{
protected:
    ZRActionSheet *sheet() const
    {
        const auto sheets = window->findChildren<ZRActionSheet *>();
        return sheets.size() == 1 ? sheets.first() : nullptr;
    }
    void tap(const QPointF &point)
    {
        testing_ui::Finger finger(window.get());
        finger.tap(point);
    }
    static QStringList titlesOf(const ZRActionSheet *sheet)
    {
        QStringList titles;
        for (Button *row : sheet->rowButtons())
            titles << row->currentTitle();
        return titles;
    }

    QList<int> heard;
};

// The panel as laid out: a message row, 50-point rows tagged by title index, a 5-point gap and "取消"
// (tag 1000) last, the red row where asked, the whole panel resting on the bottom edge over a dimmed
// layer that covers the window. Wrong tags would hand the block the wrong index.
TEST_F(ZRActionSheetTest, LaysOutMessageRowsGapAndCancel)
{
    ZRActionSheet::showWithTitles({QStringLiteral("拍照"), QStringLiteral("从相册选择")},
                                  QStringLiteral("选择图片来源"), 1, [this](int index) { heard << index; });
    ZRActionSheet *shown = sheet();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->frame(), QRectF(0, 0, 375, 667));
    EXPECT_EQ(shown->backgroundColor(), rgb(0, 0, 0, 0.2));
    EXPECT_TRUE(window->overlays().contains(shown));

    View *panel = shown->actionView();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->frame(), QRectF(0, 667 - 205, 375, 205));
    EXPECT_EQ(panel->backgroundColor(), rgb(238, 238, 238));
    const QList<Label *> labels = panel->findChildren<Label *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first()->text(), QStringLiteral("选择图片来源"));
    EXPECT_EQ(labels.first()->frame(), QRectF(0, 0, 375, 50));
    EXPECT_EQ(labels.first()->numberOfLines(), 2);

    const QList<Button *> rows = shown->rowButtons();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(titlesOf(shown), (QStringList{"拍照", "从相册选择", "取消"}));
    EXPECT_EQ(rows[0]->tag(), 0);
    EXPECT_EQ(rows[1]->tag(), 1);
    EXPECT_EQ(rows[2]->tag(), ZRActionSheet::kCancelTag);
    EXPECT_EQ(rows[0]->frame(), QRectF(0, 50, 375, 50));
    EXPECT_EQ(rows[1]->frame(), QRectF(0, 100, 375, 50));
    EXPECT_EQ(rows[2]->frame(), QRectF(0, 155, 375, 50));
    EXPECT_EQ(rows[0]->titleColor(Control::StateNormal), rgb(0, 0, 0));
    EXPECT_EQ(rows[1]->titleColor(Control::StateNormal), QVLook::alertRedColor());
    EXPECT_EQ(rows[2]->titleColor(Control::StateNormal), rgb(0, 0, 0));
}

struct ZRActionSheetLayoutCase
{
    const char *name;
    QStringList titles;
    QString message;
    qint64 redIndex;
    qreal panelHeight;
    int redRow; // -1: none
};

void PrintTo(const ZRActionSheetLayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

class ZRActionSheetLayoutTest : public ZRActionSheetTest,
                                public ::testing::WithParamInterface<ZRActionSheetLayoutCase>
{
};

// Edge shapes: no titles gives "取消" alone without a gap, an empty message adds no row, the red index
// equal to the title count paints "取消", and the form without a red index paints nothing red.
TEST_P(ZRActionSheetLayoutTest, PanelHeightAndRedRow)
{
    const ZRActionSheetLayoutCase &c = GetParam();
    if (c.redIndex == ZRActionSheet::kNoRedIndex)
        ZRActionSheet::showWithTitles(c.titles, [](int) {});
    else
        ZRActionSheet::showWithTitles(c.titles, c.message, c.redIndex, [](int) {});
    ZRActionSheet *shown = sheet();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->actionView()->frame().height(), c.panelHeight);
    EXPECT_EQ(shown->actionView()->findChildren<Label *>(Qt::FindDirectChildrenOnly).size(), 0);
    const QList<Button *> rows = shown->rowButtons();
    ASSERT_EQ(rows.size(), c.titles.size() + 1);
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->titleColor(Control::StateNormal),
                  i == c.redRow ? QVLook::alertRedColor() : rgb(0, 0, 0))
            << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ZRActionSheetLayoutTest,
    ::testing::Values(ZRActionSheetLayoutCase{"NoTitles", {}, QString(), 5, 50, -1},
                      ZRActionSheetLayoutCase{"EmptyMessage", {"删除"}, QStringLiteral(""), 0, 105, 0},
                      ZRActionSheetLayoutCase{"CancelRed", {"删除", "转发"}, QString(), 2, 155, 2},
                      ZRActionSheetLayoutCase{
                          "NoRedIndex", {"一", "二", "三"}, QString(), ZRActionSheet::kNoRedIndex, 205, -1}),
    [](const auto &info) { return std::string(info.param.name); });

// A title row hands the block its index, then the sheet closes and removes itself from the window;
// nothing of it stays behind (callers keep no reference, so a sheet left over would leak and keep
// taking every touch).
TEST_F(ZRActionSheetTest, TitleRowAnswersThenSheetRemovesItself)
{
    ZRActionSheet::showWithTitles({QStringLiteral("给家长打电话"), QStringLiteral("发私信")},
                                  [this](int index) { heard << index; });
    QPointer<ZRActionSheet> shown = sheet();
    ASSERT_TRUE(shown);
    const qreal top = shown->actionView()->frame().top();
    tap(QPointF(180, top + 25));
    EXPECT_EQ(heard, QList<int>{0});
    EXPECT_TRUE(shown.isNull() || shown->isClosing());
    flushDeletions();
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(window->overlays().isEmpty());

    ZRActionSheet::showWithTitles({QStringLiteral("给家长打电话"), QStringLiteral("发私信")},
                                  [this](int index) { heard << index; });
    tap(QPointF(180, sheet()->actionView()->frame().top() + 75));
    EXPECT_EQ(heard, (QList<int>{0, 1}));
}

class ZRActionSheetCloseTest : public ZRActionSheetTest, public ::testing::WithParamInterface<const char *>
{
};

// "取消", the dimmed layer, the message line and the gap above "取消" all close the sheet without
// calling the block; calling it would run an action the user turned down.
TEST_P(ZRActionSheetCloseTest, ClosesWithoutAnswer)
{
    ZRActionSheet::showWithTitles({QStringLiteral("删除")}, QStringLiteral("删除后不可恢复"), 0,
                                  [this](int index) { heard << index; });
    QPointer<ZRActionSheet> shown = sheet();
    ASSERT_TRUE(shown);
    const qreal top = shown->actionView()->frame().top(); // message 0-50, 删除 50-100, gap, 取消 105-155
    const QString where = QString::fromLatin1(GetParam());
    const qreal y = where == "cancel"    ? top + 130
                    : where == "dim"     ? 100
                    : where == "message" ? top + 25
                                         : top + 102;
    tap(QPointF(180, y));
    flushDeletions();
    EXPECT_TRUE(shown.isNull()) << qPrintable(where);
    EXPECT_TRUE(heard.isEmpty()) << qPrintable(where);
}

INSTANTIATE_TEST_SUITE_P(Places, ZRActionSheetCloseTest,
                         ::testing::Values("cancel", "dim", "message", "gap"));

// A second press while the sheet slides away must not run the action again (two deletions, two
// calls); the sheet answers once.
TEST_F(ZRActionSheetTest, AnswersOnlyOnce)
{
    auto *own = new ZRActionSheet;
    own->showActionSheetInView(screen->view(), {QStringLiteral("删除")}, 0,
                               [this](int index) { heard << index; });
    QPointer<ZRActionSheet> guard(own);
    Button *row = own->rowButtons().first();
    own->buttonPressed(row);
    own->buttonPressed(row);
    own->dimiss();
    EXPECT_EQ(heard, QList<int>{0});
    flushDeletions();
    EXPECT_TRUE(guard.isNull());
}

// With no window up the class forms show nothing and leave nothing behind.
TEST(ZRActionSheetNoWindowTest, ShowsNothingWithoutWindow)
{
    ASSERT_EQ(Window::keyWindow(), nullptr);
    bool called = false;
    ZRActionSheet::showWithTitles({QStringLiteral("删除")}, [&called](int) { called = true; });
    EXPECT_FALSE(called);
}

} // namespace
