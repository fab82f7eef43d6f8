#include <cstdlib>
#include <functional>
#include <ostream>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/ShapedLine.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "support/Pump.h"

using platform::ui::Label;
using platform::ui::TableViewCell;

namespace {

// A value row whose value arrives after the row was laid out (a reused row, an answer that comes later)
// takes the room the value needs, also when the row's size never changes afterwards: a row made at the
// table's own width is never resized.
TEST(TableViewCellTest, LateValueIsLaidOut)
{
    TableViewCell cell(TableViewCell::Style::Value1, QStringLiteral("row"));
    cell.setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    cell.textLabel()->setText(QStringLiteral("生日"));
    Label *value = cell.detailTextLabel();
    cell.layoutIfNeeded();
    support::pumpEvents();

    for (const QString &text : {QStringLiteral("2019-05-12"), QStringLiteral("2019-05-12 星期日 上午")}) {
        value->setText(text);
        support::pumpEvents();
        EXPECT_GE(value->frame().width(), value->sizeThatFits(QSizeF(1e6, 0)).width()) << qPrintable(text);
        EXPECT_LE(value->frame().right(), cell.contentView()->width()) << qPrintable(text);
    }
}

class TwoRows : public platform::ui::TableViewDataSource
{
public:
    int tableViewNumberOfRowsInSection(platform::ui::TableView *, int) override { return 2; }
    TableViewCell *tableViewCellForRowAtIndexPath(platform::ui::TableView *,
                                                  const platform::ui::IndexPath &) override
    {
        auto *cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("row"));
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        cell->contentView()->setBackgroundColor(Qt::white);
        return cell;
    }
};

// The first row of a group draws a line across its top edge, over the whole width: the row's own
// content (white, as rows are) must not cover it.
TEST(TableViewCellTest, GroupTopLineShowsAcrossTheRow)
{
    TwoRows rows;
    platform::ui::TableView table(QRectF(0, 0, 320, 300), platform::ui::TableView::Style::Grouped);
    table.setDataSource(&rows);
    table.reloadData();
    table.layoutIfNeeded();
    support::pumpEvents();
    TableViewCell *first = table.cellForRowAtIndexPath(platform::ui::IndexPath(0, 0));
    ASSERT_NE(first, nullptr);
    const QImage shot = first->grab().toImage();
    const QColor line = shot.pixelColor(int(first->width()) - 2, 0);
    EXPECT_NE(line, QColor(Qt::white));
    for (const int x : {2, int(first->width() / 2)})
        EXPECT_EQ(shot.pixelColor(x, 0), line) << "x " << x;
    EXPECT_EQ(shot.pixelColor(int(first->width() / 2), shot.height() / 2), QColor(Qt::white));
}

} // namespace

namespace {

// A view put over a red one, as a row over its table or a table over its screen.
struct CoveringCase
{
    const char *name;
    std::function<platform::ui::View *(platform::ui::View &under)> make;
    // Where the picture is looked at, in the red view, and the colour it must have there.
    QPoint at;
    QColor expected;
    // Whether Qt is told that the view covers what is under it, and paints nothing there.
    bool covers;
};

TableViewCell *rowOver(platform::ui::View &under)
{
    auto *row = new TableViewCell(TableViewCell::Style::Default, QString(), &under);
    row->setFrame(QRectF(0, 0, under.width(), 44));
    return row;
}

class CoveringTest : public ::testing::TestWithParam<CoveringCase>
{
};

} // namespace

// Rows and tables fill their rectangle with their background before drawing anything, and while that
// fills every pixel Qt paints nothing under them. A background that lets what is under it show (a
// translucent colour, rounded corners, a border that is not opaque) must have it painted: else the row
// shows an empty or stale picture there instead of its table.
TEST_P(CoveringTest, ShowsWhatIsUnderWhereTheBackgroundLetsItThrough)
{
    platform::ui::View under(QRectF(0, 0, 200, 100));
    under.setBackgroundColor(Qt::red);
    const platform::ui::View *over = GetParam().make(under);
    EXPECT_EQ(over->testAttribute(Qt::WA_OpaquePaintEvent), GetParam().covers);
    const QColor seen = under.grab().toImage().pixelColor(GetParam().at);
    const QColor expected = GetParam().expected;
    EXPECT_LE(std::abs(seen.red() - expected.red()), 2) << qPrintable(seen.name(QColor::HexArgb));
    EXPECT_LE(std::abs(seen.green() - expected.green()), 2) << qPrintable(seen.name(QColor::HexArgb));
    EXPECT_LE(std::abs(seen.blue() - expected.blue()), 2) << qPrintable(seen.name(QColor::HexArgb));
    EXPECT_EQ(seen.alpha(), 255);
}

INSTANTIATE_TEST_SUITE_P(
    Backgrounds, CoveringTest,
    ::testing::Values(CoveringCase{"WhiteRow", [](platform::ui::View &under) { return rowOver(under); },
                                   QPoint(100, 20), QColor(Qt::white), true},
                      CoveringCase{"TranslucentRow",
                                   [](platform::ui::View &under) {
                                       TableViewCell *row = rowOver(under);
                                       row->setBackgroundColor(platform::ui::rgb(0, 0, 255, 0.5));
                                       return row;
                                   },
                                   QPoint(100, 20), QColor(127, 0, 128), false},
                      CoveringCase{"RowMadeWhiteAgain",
                                   [](platform::ui::View &under) {
                                       TableViewCell *row = rowOver(under);
                                       row->setBackgroundColor(Qt::transparent);
                                       row->setBackgroundColor(Qt::white);
                                       return row;
                                   },
                                   QPoint(100, 20), QColor(Qt::white), true},
                      CoveringCase{"RoundedRow",
                                   [](platform::ui::View &under) {
                                       TableViewCell *row = rowOver(under);
                                       row->setCornerRadius(12);
                                       return row;
                                   },
                                   QPoint(0, 0), QColor(Qt::red), false},
                      CoveringCase{"RowWithAClearBorder",
                                   [](platform::ui::View &under) {
                                       TableViewCell *row = rowOver(under);
                                       row->setBorderColor(Qt::transparent);
                                       row->setBorderWidth(6);
                                       return row;
                                   },
                                   QPoint(0, 20), QColor(Qt::red), false},
                      CoveringCase{"TranslucentTable",
                                   [](platform::ui::View &under) {
                                       auto *table = new platform::ui::TableView(
                                           QRectF(0, 0, 200, 100), platform::ui::TableView::Style::Plain,
                                           &under);
                                       table->setBackgroundColor(platform::ui::rgb(0, 0, 255, 0.5));
                                       return table;
                                   },
                                   QPoint(100, 80), QColor(127, 0, 128), false}),
    [](const ::testing::TestParamInfo<CoveringCase> &info) { return std::string(info.param.name); });

namespace {

// A value row with a chevron, at the phone's width, its title and value set.
void fillValueRow(TableViewCell &row, const QString &title, const QString &value)
{
    row.setFrame(QRectF(0, 0, 375, 44));
    row.setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    row.textLabel()->setText(title);
    row.detailTextLabel()->setText(value);
    row.layoutIfNeeded();
}

} // namespace

// A title too wide for its row, beside a short value, is shaped once, cut, to be drawn (and the value once):
// measured whole first only to learn that it must be cut, it would be shaped twice for every row that
// scrolls into view.
TEST(TableViewCellTest, ACutTitleIsShapedOnce)
{
    TableViewCell row(TableViewCell::Style::Value1, QStringLiteral("row"));
    const quint64 before = platform::ui::ShapedLine::shapedCount();
    fillValueRow(row, QStringLiteral("第7301条通知：本周五下午召开家长会"), QStringLiteral("三年级"));
    QImage image(row.size(), QImage::Format_RGB32);
    row.render(&image);
    ASSERT_EQ(row.textLabel()->displayedLines().size(), 1);
    EXPECT_TRUE(row.textLabel()->displayedLines().first().endsWith(QChar(0x2026)));
    EXPECT_EQ(platform::ui::ShapedLine::shapedCount(), before + 2);
}

namespace {

struct ValueRowCase
{
    const char *name;
    QString title;
    QString value;
    // The value's width as a share of the room the two labels share, or 0 where it keeps its whole width.
    qreal valueShare;
};

class ValueRowTest : public ::testing::TestWithParam<ValueRowCase>
{
};

} // namespace

// A value row gives its value the width it needs while the title still fits beside it, or while the value
// takes at most two fifths of the row; a long value beside a long title is cut to two fifths, and the title
// takes the rest.
TEST_P(ValueRowTest, SharesTheRowBetweenTitleAndValue)
{
    TableViewCell row(TableViewCell::Style::Value1, QStringLiteral("row"));
    fillValueRow(row, GetParam().title, GetParam().value);
    Label *title = row.textLabel();
    Label *value = row.detailTextLabel();
    const qreal room = value->frame().right() - title->frame().left();
    const qreal valueFit = value->sizeThatFits(QSizeF(1e6, 0)).width();
    if (GetParam().valueShare > 0)
        EXPECT_DOUBLE_EQ(value->frame().width(), room * GetParam().valueShare);
    else
        EXPECT_DOUBLE_EQ(value->frame().width(), valueFit);
    EXPECT_DOUBLE_EQ(title->frame().right() + 10, value->frame().left());
}

INSTANTIATE_TEST_SUITE_P(Rows, ValueRowTest,
                         ::testing::Values(ValueRowCase{"ShortValueBesideLongTitle",
                                                        QStringLiteral("第7301条通知：本周五下午召开家长会"),
                                                        QStringLiteral("三年级"), 0},
                                           ValueRowCase{"LongValueBesideShortTitle", QStringLiteral("生日"),
                                                        QStringLiteral("2019年5月12日 星期日 上午十点"), 0},
                                           ValueRowCase{"LongValueBesideLongTitle",
                                                        QStringLiteral("第7301条通知：本周五下午召开家长会"),
                                                        QStringLiteral("2019年5月12日 星期日 上午十点"), 0.4},
                                           // Wider than two fifths of the row but under half of it.
                                           ValueRowCase{"SomewhatLongValueBesideLongTitle",
                                                        QStringLiteral("第7301条通知：本周五下午召开家长会"),
                                                        QStringLiteral("2019年5月12日 上午"), 0.4}),
                         [](const ::testing::TestParamInfo<ValueRowCase> &info) {
                             return std::string(info.param.name);
                         });

namespace {

// A value row that counts how often it is laid out once made.
class CountedRow : public TableViewCell
{
public:
    CountedRow() : TableViewCell(Style::Value1, QStringLiteral("row")) {}
    int layouts = 0;

protected:
    void layoutSubviews() override
    {
        ++layouts;
        TableViewCell::layoutSubviews();
    }
};

// Rows made the way a list's data source makes them: the chevron, then the title and the value.
class CountedRows : public platform::ui::TableViewDataSource
{
public:
    QList<CountedRow *> made;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *, int) override { return 40; }
    TableViewCell *tableViewCellForRowAtIndexPath(platform::ui::TableView *table,
                                                  const platform::ui::IndexPath &indexPath) override
    {
        auto *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell) {
            auto *row = new CountedRow;
            made << row;
            row->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
            cell = row;
        }
        cell->textLabel()->setText(QStringLiteral("第%1条通知：本周五下午召开家长会").arg(indexPath.row()));
        cell->detailTextLabel()->setText(QStringLiteral("三年级"));
        return cell;
    }
};

} // namespace

// A row the table makes is laid out once, when it is placed, whatever parts its data source asks for: a
// row laid out again as each label and the chevron are added makes a list's first screen slower to show.
// Laid out once, its title and value still share the row as they should.
TEST(TableViewCellTest, ANewRowIsLaidOutOnceWhenPlaced)
{
    CountedRows rows;
    platform::ui::TableView table(QRectF(0, 0, 375, 667), platform::ui::TableView::Style::Plain);
    table.setDataSource(&rows);
    table.reloadData();
    table.layoutIfNeeded();
    ASSERT_GE(rows.made.size(), 15);
    for (CountedRow *row : std::as_const(rows.made)) {
        row->layoutIfNeeded();
        EXPECT_EQ(row->layouts, 1);
        const QRectF title = row->textLabel()->frame();
        const QRectF value = row->detailTextLabel()->frame();
        EXPECT_GE(value.width(), row->detailTextLabel()->sizeThatFits(QSizeF(1e6, 0)).width());
        EXPECT_LE(title.right(), value.left());
        EXPECT_LE(value.right(), row->width() - 33);
    }
}

namespace {

struct ChevronCase
{
    const char *name;
    bool antialiased;
    QColor background;
    QPointF painterOffset;
};

void PrintTo(const ChevronCase &chevronCase, std::ostream *os)
{
    *os << chevronCase.name;
}

class ChevronTest : public ::testing::TestWithParam<ChevronCase>
{
protected:
    // The chevron with its point at `point`, by TableViewCell or by a stroke of the same pen.
    QImage chevronAt(QPointF point, bool stroked) const
    {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(GetParam().background);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, GetParam().antialiased);
        painter.translate(GetParam().painterOffset);
        if (stroked) {
            painter.setPen(QPen(QColor(199, 199, 204), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawPolyline(
                QPolygonF{point + QPointF(-7, -6.5), point + QPointF(-1, 0), point + QPointF(-7, 6.5)});
        } else {
            TableViewCell::drawDisclosureChevron(painter, point.x(), point.y());
        }
        return image;
    }
};

} // namespace

// Every row of a list draws the disclosure chevron. However it is drawn, it is the very pixels of its
// stroke, wherever its point falls within a pixel, smoothed or not, over a row or over nothing (an icon
// made of it), once or again: a picture of it kept and laid a pixel off, or stroked at another place
// within its pixel, differs.
TEST_P(ChevronTest, IsThePixelsOfItsStroke)
{
    for (int round = 0; round < 2; ++round)
        for (const QPointF point :
             {QPointF(30, 20), QPointF(30.5, 20), QPointF(30, 19.75), QPointF(29.25, 20.5), QPointF(13, 8)}) {
            const QImage drawn = chevronAt(point, false);
            EXPECT_EQ(drawn, chevronAt(point, true)) << point.x() << "," << point.y();
            QImage blank(drawn.size(), drawn.format());
            blank.fill(GetParam().background);
            EXPECT_NE(drawn, blank);
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChevronTest,
                         ::testing::Values(ChevronCase{"OverARow", true, Qt::white, QPointF()},
                                           ChevronCase{"OverNothing", true, Qt::transparent, QPointF()},
                                           ChevronCase{"Unsmoothed", false, Qt::white, QPointF()},
                                           ChevronCase{"MovedPainter", true, Qt::white, QPointF(3, -2.5)}),
                         [](const auto &info) { return std::string(info.param.name); });
