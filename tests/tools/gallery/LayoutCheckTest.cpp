#include <functional>
#include <memory>
#include <ostream>

#include <QListWidget>

#include <gtest/gtest.h>

#include "check/LayoutAllowList.h"
#include "check/LayoutCheck.h"
#include "check/PictureTwins.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"

using gallery::LayoutCheck;
using gallery::LayoutFinding;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::ScrollView;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::View;
using platform::ui::WebView;
namespace finding = gallery::finding;

namespace {

constexpr qreal kScreenWidth = 375;
constexpr qreal kScreenHeight = 667;
const QString kLongText = QStringLiteral("青川市实验小学二年级一班家长会通知");

Label *addLabel(View *parent, const QRectF &frame, const QString &text, qreal fontSize = 15)
{
    auto *label = new Label(frame);
    label->setFont(Label::systemFont(fontSize));
    label->setText(text);
    parent->addSubview(label);
    return label;
}

// Five rows titled by their number, for a table in a tree.
class FiveRows : public platform::ui::TableViewDataSource
{
public:
    int tableViewNumberOfRowsInSection(TableView *, int) override { return 5; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *, const platform::ui::IndexPath &path) override
    {
        auto *cell = new TableViewCell();
        cell->textLabel()->setText(QStringLiteral("第%1行").arg(path.row() + 1));
        return cell;
    }
};

FiveRows &fiveRows()
{
    static FiveRows rows;
    return rows;
}

// A table of five rows, 44 points high, in `parent`.
TableView *addFiveRows(View *parent, const QRectF &frame, TableView::Style style)
{
    auto *table = new TableView(frame, style);
    table->setRowHeight(44);
    table->setDataSource(&fiveRows());
    parent->addSubview(table);
    table->reloadData();
    return table;
}

// Two groups of two rows.
class TwoGroups : public FiveRows
{
public:
    int numberOfSectionsInTableView(TableView *) override { return 2; }
    int tableViewNumberOfRowsInSection(TableView *, int) override { return 2; }
};

TwoGroups &twoGroups()
{
    static TwoGroups groups;
    return groups;
}

// Five rows that draw their own line along their foot, as a chat list's rows do.
class FiveLinedRows : public platform::ui::TableViewDataSource
{
public:
    int tableViewNumberOfRowsInSection(TableView *, int) override { return 5; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *, const platform::ui::IndexPath &path) override
    {
        auto *cell = new TableViewCell();
        cell->textLabel()->setText(QStringLiteral("第%1行").arg(path.row() + 1));
        auto *line = new View(QRectF(0, 42, kScreenWidth, 1));
        line->setBackgroundColor(QColor(207, 210, 213));
        line->setObjectName(QStringLiteral("ownLine"));
        cell->contentView()->addSubview(line);
        return cell;
    }
};

FiveLinedRows &fiveLinedRows()
{
    static FiveLinedRows rows;
    return rows;
}

// Two sections of three rows with a section index; each row draws a line of its own across the whole
// screen when `ownLines`, and the table draws its separators when it does not.
class IndexedRows : public FiveRows
{
public:
    explicit IndexedRows(bool ownLines) : m_ownLines(ownLines) {}
    int numberOfSectionsInTableView(TableView *) override { return 2; }
    int tableViewNumberOfRowsInSection(TableView *, int) override { return 3; }
    QStringList sectionIndexTitlesForTableView(TableView *) override { return {"A", "B"}; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table,
                                                  const platform::ui::IndexPath &path) override
    {
        TableViewCell *cell = FiveRows::tableViewCellForRowAtIndexPath(table, path);
        if (m_ownLines) {
            auto *line = new View(QRectF(0, 42, kScreenWidth, 1));
            line->setBackgroundColor(QColor(207, 210, 213));
            line->setObjectName(QStringLiteral("ownLine"));
            cell->addSubview(line);
        }
        return cell;
    }

private:
    bool m_ownLines;
};

void addIndexedList(View *screen, bool ownLines)
{
    static IndexedRows lined(true);
    static IndexedRows plain(false);
    auto *table = new TableView(QRectF(0, 64, kScreenWidth, 400), TableView::Style::Plain);
    table->setRowHeight(44);
    if (ownLines)
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setDataSource(ownLines ? &lined : &plain);
    screen->addSubview(table);
    table->reloadData();
}

// A list of lined rows; `separators` says whether the table draws its own lines too.
void addLinedList(View *screen, bool separators)
{
    auto *table = new TableView(QRectF(0, 64, kScreenWidth, 300), TableView::Style::Plain);
    table->setRowHeight(44);
    if (!separators)
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setDataSource(&fiveLinedRows());
    screen->addSubview(table);
    table->reloadData();
}

View *addBox(View *parent, const QRectF &frame, const QColor &colour)
{
    auto *box = new View(frame);
    box->setBackgroundColor(colour);
    parent->addSubview(box);
    return box;
}

const QColor kRuleColour(207, 210, 213);

// A hairline across the screen at `y`, named.
View *addRule(View *parent, qreal y, const QString &name)
{
    View *rule = addBox(parent, QRectF(0, y, kScreenWidth, 1), kRuleColour);
    rule->setObjectName(name);
    return rule;
}

// A card of a title, a list and a button: the list holds fewer rows than its room, and a line right at
// its foot sets the button apart. `lastSeparatorHidden`: the last row leaves its foot to that line.
void addCardWithAShortList(View *screen, bool lastSeparatorHidden)
{
    View *card = addBox(screen, QRectF(60, 180, 250, 300), Qt::white);
    auto *table = new TableView(QRectF(0, 44, 250, 212), TableView::Style::Plain);
    table->setRowHeight(36);
    table->setLastSeparatorHidden(lastSeparatorHidden);
    table->setDataSource(&fiveRows());
    card->addSubview(table);
    table->reloadData();
    addBox(card, QRectF(0, 255, 250, 0.5), kRuleColour)->setObjectName(QStringLiteral("buttonLine"));
}

// A tag: a filled box with a line of 12 px text in it, the text `inset` from the box's left edge.
void addTag(View *parent, qreal inset)
{
    View *tag = addBox(parent, QRectF(15, 80, 80, 20), QColor(255, 120, 60));
    Label *text = addLabel(tag, QRectF(inset, 0, 80 - 2 * inset, 20), QStringLiteral("中考资讯"), 12);
    text->setTextAlignment(Qt::AlignLeft);
    text->setObjectName(QStringLiteral("tagText"));
}

// A round photo: a picture drawn round by its own view, smoothly, or (`framed`) a square picture in a
// round view that clips it with a mask.
void addRoundPhoto(View *parent, bool framed)
{
    QImage picture(48, 48, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 200));
    auto *photo = new ImageView(QRectF(framed ? 0 : 15, framed ? 0 : 80, 48, 48));
    photo->setImage(picture);
    View *round = photo;
    if (framed) {
        // A photo that takes touches stays a widget of its own, which the frame can cut only with a mask
        // (a photo that is only a picture the frame draws itself, smoothly).
        photo->setUserInteractionEnabled(true);
        round = new View(QRectF(15, 80, 48, 48));
        round->addSubview(photo);
    }
    round->setObjectName(QStringLiteral("roundPhoto"));
    round->setCornerRadius(24);
    round->setClipsToBounds(true);
    parent->addSubview(round);
}

// The picture of an image that did not load, as the check is told it.
QImage brokenPicture()
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(QColor(200, 200, 200));
    return image;
}

// A page shown in a web view across the screen, loaded before the check runs.
void addPage(View *screen, const QString &body)
{
    auto *web = new WebView(QRectF(0, 64, kScreenWidth, 400));
    screen->addSubview(web);
    bool loaded = false;
    web->setLoadFinishedHandler([&loaded](bool) { loaded = true; });
    web->loadHtmlString(QStringLiteral("<!DOCTYPE html><html><head><meta name=\"viewport\" "
                                       "content=\"width=device-width\"></head><body style=\"margin:0\">%1"
                                       "</body></html>")
                            .arg(body),
                        QUrl(QStringLiteral("http://127.0.0.1:9/")));
    ASSERT_TRUE(support::pumpUntil([&loaded] { return loaded; }, 30000)) << "the page never loaded";
    web->setLoadFinishedHandler({});
}

struct TreeCase
{
    const char *name;
    std::function<void(View *screen)> build;
    // The finding the tree must give, and a part of the widget's description.
    QString what;
    QString widget;
};

struct SoundCase
{
    const char *name;
    std::function<void(View *screen)> build;
};

void PrintTo(const TreeCase &treeCase, std::ostream *os)
{
    *os << treeCase.name;
}

void PrintTo(const SoundCase &soundCase, std::ostream *os)
{
    *os << soundCase.name;
}

class LayoutCheckTest : public ::testing::Test
{
protected:
    QList<LayoutFinding> check(const std::function<void(View *screen)> &build)
    {
        screen = std::make_unique<View>(QRectF(0, 0, kScreenWidth, kScreenHeight));
        screen->setBackgroundColor(Qt::white);
        build(screen.get());
        screen->show();
        support::pumpEvents();
        LayoutCheck layoutCheck;
        layoutCheck.setBrokenImages({brokenPicture()});
        return layoutCheck.run(screen.get());
    }

    static std::string listed(const QList<LayoutFinding> &findings)
    {
        std::string text;
        for (const LayoutFinding &found : findings)
            text += "\n  " + found.what.toStdString() + ": " + found.widget.toStdString() + " (" +
                    found.detail.toStdString() + ")";
        return text.empty() ? " none" : text;
    }

    std::unique_ptr<View> screen;
};

// Each tree plants one fault a screen can show; the check must name it on the widget that has it, and
// nothing else (one fault, one finding, however many widgets lie inside the faulty one).
class PlantedFaultTest : public LayoutCheckTest, public ::testing::WithParamInterface<TreeCase>
{
};

TEST_P(PlantedFaultTest, FindsTheFaultOnItsWidget)
{
    const TreeCase &treeCase = GetParam();
    const QList<LayoutFinding> findings = check(treeCase.build);
    ASSERT_EQ(findings.size(), 1) << "findings:" << listed(findings);
    EXPECT_EQ(findings[0].what, treeCase.what) << listed(findings);
    EXPECT_TRUE(findings[0].widget.contains(treeCase.widget)) << listed(findings);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, PlantedFaultTest,
    ::testing::Values(
        // Two lines of 17 px text in a label 20 px high: both lines are cut.
        TreeCase{"TwoLinesInOneLineOfHeight",
                 [](View *screen) {
                     Label *label = addLabel(screen, QRectF(15, 80, 120, 20), kLongText, 17);
                     label->setNumberOfLines(2);
                 },
                 finding::kClippedText, QStringLiteral("Label \"青川市")},
        // A label that clips keeps a line longer than itself and cuts it at its edge.
        TreeCase{"LongLineInAClippingLabel",
                 [](View *screen) {
                     Label *label = addLabel(screen, QRectF(15, 80, 100, 24), kLongText);
                     label->setLineBreakMode(Label::LineBreakMode::Clip);
                 },
                 finding::kClippedText, QStringLiteral("Label")},
        // A label that asks to wrap, shown with an ellipsis instead.
        TreeCase{"EllipsisInAWrappingLabel",
                 [](View *screen) {
                     Label *label = addLabel(screen, QRectF(15, 80, 100, 24), kLongText);
                     label->setLineBreakMode(Label::LineBreakMode::WordWrap);
                 },
                 finding::kElidedText, QStringLiteral("Label")},
        TreeCase{"EightPixelText",
                 [](View *screen) { addLabel(screen, QRectF(15, 80, 200, 20), QStringLiteral("8 px"), 8); },
                 finding::kSmallFont, QStringLiteral("Label \"8 px\"")},
        // A row 40 px too wide for the window, with a label inside it: only the row is named.
        TreeCase{"RowWiderThanTheWindow",
                 [](View *screen) {
                     View *row = addBox(screen, QRectF(0, 100, kScreenWidth + 40, 44), Qt::white);
                     row->setObjectName(QStringLiteral("row"));
                     addLabel(row, QRectF(300, 10, 100, 24), QStringLiteral("右边"));
                 },
                 finding::kOutsideWindow, QStringLiteral("View#row")},
        // Two names that run into each other.
        TreeCase{"TextOverText",
                 [](View *screen) {
                     addLabel(screen, QRectF(15, 80, 200, 24), QStringLiteral("张子涵的家长"));
                     addLabel(screen, QRectF(60, 80, 200, 24), QStringLiteral("王丽老师"));
                 },
                 finding::kOverlapsText, QStringLiteral("王丽老师")},
        // A badge drawn over the end of a title.
        TreeCase{"BadgeOverATitle",
                 [](View *screen) {
                     addLabel(screen, QRectF(15, 80, 200, 24), QStringLiteral("班级通知公告"));
                     addBox(screen, QRectF(60, 82, 20, 20), Qt::red)->setObjectName(QStringLiteral("badge"));
                 },
                 finding::kCoversText, QStringLiteral("View#badge")},
        // The same badge over the title of a table row, which the row draws itself rather than as a widget.
        TreeCase{"BadgeOverARowsTitle",
                 [](View *screen) {
                     auto *row = new TableViewCell();
                     row->setFrame(QRectF(0, 80, kScreenWidth, 44));
                     screen->addSubview(row);
                     row->textLabel()->setText(QStringLiteral("班级通知公告"));
                     row->layoutIfNeeded();
                     addBox(row, QRectF(60, 12, 20, 20), Qt::red)->setObjectName(QStringLiteral("badge"));
                     // What this case is about: a title that is no widget of its own.
                     EXPECT_TRUE(row->textLabel()->isDrawnBySuperview()) << "the row's title became a widget";
                 },
                 finding::kCoversText, QStringLiteral("View#badge")},
        // A mark meant for the room of a name's leading spaces, drawn over its first character instead.
        TreeCase{"MarkOverTheFirstCharacter",
                 [](View *screen) {
                     addLabel(screen, QRectF(15, 80, 200, 24), QStringLiteral("    班级通知公告"), 14);
                     addBox(screen, QRectF(22, 86, 12, 12), QColor(255, 120, 60))
                         ->setObjectName(QStringLiteral("mark"));
                 },
                 finding::kCoversText, QStringLiteral("View#mark")},
        // A desktop list with more rows than it can show gets a scroll bar.
        TreeCase{"ListWithAScrollBar",
                 [](View *screen) {
                     auto *list = new QListWidget(screen);
                     list->setGeometry(0, 64, int(kScreenWidth), 100);
                     for (int row = 0; row < 30; ++row)
                         list->addItem(QStringLiteral("第%1行").arg(row));
                 },
                 finding::kScrollBar, QStringLiteral("QListWidget")},
        // A drop-down panel 100 high with three 40-point rows: its last row is cut and nothing brings it
        // into sight.
        TreeCase{"LastRowCutByAPanel",
                 [](View *screen) {
                     View *panel = addBox(screen, QRectF(0, 64, kScreenWidth, 100), Qt::white);
                     for (int row = 0; row < 3; ++row)
                         addLabel(panel, QRectF(15, row * 40, 300, 40),
                                  QStringLiteral("第%1行").arg(row + 1));
                 },
                 finding::kCutOff, QStringLiteral("Label \"第3行\"")},
        // The same rows in a panel that scrolls, but through less content than the rows take.
        TreeCase{"LastRowBeyondTheContentAListScrolls",
                 [](View *screen) {
                     auto *list = new ScrollView(QRectF(0, 64, kScreenWidth, 100));
                     screen->addSubview(list);
                     for (int row = 0; row < 3; ++row)
                         addLabel(list, QRectF(15, row * 40, 300, 40), QStringLiteral("第%1行").arg(row + 1));
                     list->setContentSize(QSizeF(kScreenWidth, 100));
                 },
                 finding::kCutOff, QStringLiteral("Label \"第3行\"")},
        // A table taller than the panel that clips it: scrolled to its end, its last row stays under the
        // panel's edge, and the table has made no row out of sight whose text could be named.
        TreeCase{"TableTallerThanItsPanel",
                 [](View *screen) {
                     View *panel = addBox(screen, QRectF(0, 64, kScreenWidth, 100), Qt::white);
                     panel->setClipsToBounds(true);
                     auto *table = new TableView(QRectF(0, 0, kScreenWidth, 160), TableView::Style::Plain);
                     table->setRowHeight(40);
                     table->setDataSource(&fiveRows());
                     panel->addSubview(table);
                     table->reloadData();
                 },
                 finding::kCutOff, QStringLiteral("TableView")},
        // Rows that draw their own line in a table that draws its separators too: two lines at every
        // row's foot, named on the first row's own line.
        TreeCase{"RowLineOverTheTablesSeparator", [](View *screen) { addLinedList(screen, true); },
                 finding::kDoubleSeparator, QStringLiteral("View#ownLine")},
        // The bar's line and a header's own line right under it.
        TreeCase{"HeaderLineUnderTheBarsLine",
                 [](View *screen) {
                     addRule(screen, 63, QStringLiteral("barLine"));
                     addRule(screen, 64, QStringLiteral("headerLine"));
                 },
                 finding::kDoubleSeparator, QStringLiteral("View#headerLine")},
        // The lines above and below a strip that holds nothing and is no band of its own read as one
        // doubled line.
        TreeCase{"LinesRoundAnEmptyStrip",
                 [](View *screen) {
                     addRule(screen, 100, QStringLiteral("aboveBand"));
                     addBox(screen, QRectF(0, 101, kScreenWidth, 10), Qt::white);
                     addRule(screen, 111, QStringLiteral("belowBand"));
                 },
                 finding::kDoubleSeparator, QStringLiteral("View#belowBand")},
        // A header's own line right over the line a grouped table opens its first group with.
        TreeCase{"HeaderLineOverAGroupsLine",
                 [](View *screen) {
                     TableView *table =
                         addFiveRows(screen, QRectF(0, 64, kScreenWidth, 400), TableView::Style::Grouped);
                     const qreal groupTop = 64 + table->rectForRowAtIndexPath({0, 0}).top();
                     addRule(screen, groupTop - 1, QStringLiteral("headerLine"));
                 },
                 finding::kDoubleSeparator, QStringLiteral("View#headerLine")},
        // A footer's line a few points under a table's last separator.
        TreeCase{"FooterLineUnderTheLastSeparator",
                 [](View *screen) {
                     auto *table = new TableView(QRectF(0, 64, kScreenWidth, 400), TableView::Style::Plain);
                     table->setRowHeight(44);
                     table->setDataSource(&fiveRows());
                     auto *footer = new View(QRectF(0, 0, kScreenWidth, 40));
                     addRule(footer, 4, QStringLiteral("footerLine"));
                     table->setTableFooterView(footer);
                     screen->addSubview(table);
                     table->reloadData();
                 },
                 finding::kDoubleSeparator, QStringLiteral("View#footerLine")},
        // Rows of a list with a section index that draw their lines across the whole width, through the
        // index's letters.
        TreeCase{"RowLinesUnderTheSectionIndex", [](View *screen) { addIndexedList(screen, true); },
                 finding::kLineUnderIndex, QStringLiteral("View#ownLine")},
        // A list shorter than its card: the last row's separator and the line at the list's foot stand
        // round the empty rest of the list, 31 points apart.
        TreeCase{"LinesRoundTheEmptyRestOfAList", [](View *screen) { addCardWithAShortList(screen, false); },
                 finding::kDoubleSeparator, QStringLiteral("View#buttonLine")},
        // A square photo that takes touches in a round frame that clips it: the frame's mask steps the edge.
        TreeCase{"RoundFrameCutByAMask", [](View *screen) { addRoundPhoto(screen, true); },
                 finding::kRoughRoundEdge, QStringLiteral("View#roundPhoto")},
        // A tag's text flush with the tag's left edge.
        TreeCase{"TagTextOnTheTagsEdge", [](View *screen) { addTag(screen, 0); }, finding::kTextTouchesEdge,
                 QStringLiteral("Label#tagText")},
        // A label with its own fill as narrow as its text.
        TreeCase{"FilledLabelTooShortForItsText",
                 [](View *screen) {
                     Label *label = addLabel(screen, QRectF(15, 80, 39, 24), QStringLiteral("已完成"), 13);
                     label->setBackgroundColor(QColor(230, 240, 255));
                     label->setTextAlignment(Qt::AlignHCenter);
                 },
                 finding::kTextTouchesEdge, QStringLiteral("Label \"已完成\"")},
        TreeCase{"BrokenPicture",
                 [](View *screen) {
                     auto *image = new ImageView(QRectF(15, 80, 40, 40));
                     image->setImage(brokenPicture());
                     screen->addSubview(image);
                 },
                 finding::kBrokenImage, QStringLiteral("ImageView")},
        TreeCase{"PageWiderThanItsView",
                 [](View *screen) { addPage(screen, QStringLiteral("<div style=\"width:600px\">宽</div>")); },
                 finding::kWidePage, QStringLiteral("WebView")}),
    [](const auto &info) { return std::string(info.param.name); });

// Trees a sound screen is made of that look like faults to a careless check.
class SoundTreeTest : public LayoutCheckTest, public ::testing::WithParamInterface<SoundCase>
{
};

TEST_P(SoundTreeTest, FindsNothing)
{
    const QList<LayoutFinding> findings = check(GetParam().build);
    EXPECT_TRUE(findings.isEmpty()) << "findings:" << listed(findings);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, SoundTreeTest,
    ::testing::Values(
        SoundCase{"TextThatFits",
                  [](View *screen) {
                      addLabel(screen, QRectF(15, 80, 300, 24), kLongText);
                      Label *lines = addLabel(screen, QRectF(15, 120, 120, 80), kLongText);
                      lines->setNumberOfLines(0);
                  }},
        // A row's detail that mixes Chinese with Latin, fitted to its text and flush with the right edge
        // of the row's content: the font's tight box runs past the glyphs, the text is whole.
        SoundCase{"MixedTextFlushWithARowsEdge",
                  [](View *screen) {
                      View *content = addBox(screen, QRectF(0, 187, 342, 43), Qt::white);
                      Label *detail = addLabel(content, QRectF(), QStringLiteral("当前版本 V1.0.0"), 11);
                      detail->setTextAlignment(Qt::AlignRight);
                      const QSizeF fitted = detail->sizeThatFits(QSizeF(1e6, 0));
                      detail->setFrame(QRectF(342 - fitted.width(), 0, fitted.width(), 43));
                  }},
        // The separators a table with a section index draws stop short of the index.
        SoundCase{"SeparatorsBesideASectionIndex", [](View *screen) { addIndexedList(screen, false); }},
        // Rows that draw their own line in a table that draws none: one line a row.
        SoundCase{"RowLinesInATableWithoutSeparators", [](View *screen) { addLinedList(screen, false); }},
        // A title that asks for an ellipsis at its end.
        SoundCase{"EllipsisAskedFor",
                  [](View *screen) {
                      Label *label = addLabel(screen, QRectF(15, 80, 100, 24), kLongText);
                      label->setLineBreakMode(Label::LineBreakMode::TruncateTail);
                  }},
        // A navigation bar: the title's frame spans the bar under its buttons, its text stays between them.
        SoundCase{"NavigationBarTitle",
                  [](View *screen) {
                      View *bar = addBox(screen, QRectF(0, 0, kScreenWidth, 64), QColor(248, 248, 248));
                      Label *title =
                          addLabel(bar, QRectF(0, 20, kScreenWidth, 44), QStringLiteral("通知"), 19);
                      title->setTextAlignment(Qt::AlignHCenter);
                      addBox(bar, QRectF(0, 20, 60, 44), QColor(248, 248, 248));
                      addLabel(bar, QRectF(kScreenWidth - 60, 20, 60, 44), QStringLiteral("编辑"));
                  }},
        // Faults nobody sees: a hidden label, one in a view faded out, and one under an opaque screen.
        SoundCase{"UnseenFaults",
                  [](View *screen) {
                      addLabel(screen, QRectF(15, 80, 20, 10), kLongText, 8)->setHidden(true);
                      View *faded = addBox(screen, QRectF(0, 100, kScreenWidth, 100), Qt::white);
                      faded->setAlpha(0);
                      addLabel(faded, QRectF(15, 0, 20, 10), kLongText, 8);
                      addLabel(screen, QRectF(15, 300, 20, 10), kLongText, 8);
                      addBox(screen, QRectF(0, 250, kScreenWidth, 200), Qt::white);
                  }},
        // A list scrolled half a row: the row cut by the list's edge and the rows below it are its content.
        SoundCase{"RowsScrolledOutOfView",
                  [](View *screen) {
                      auto *list = new ScrollView(QRectF(0, 64, kScreenWidth, 200));
                      screen->addSubview(list);
                      for (int row = 0; row < 20; ++row)
                          addLabel(list, QRectF(15, row * 44, kScreenWidth + 100, 44),
                                   QStringLiteral("第%1行").arg(row));
                      list->setContentSize(QSizeF(kScreenWidth, 20 * 44));
                      list->setContentOffset(QPointF(0, 22));
                  }},
        // A drop-down panel that scrolls to its last row, shown at rest with that row cut by its edge.
        SoundCase{"LastRowOfAPanelThatScrolls",
                  [](View *screen) {
                      auto *list = new ScrollView(QRectF(0, 64, kScreenWidth, 100));
                      screen->addSubview(list);
                      for (int row = 0; row < 3; ++row)
                          addLabel(list, QRectF(15, row * 40, 300, 40),
                                   QStringLiteral("第%1行").arg(row + 1));
                      list->setContentSize(QSizeF(kScreenWidth, 120));
                  }},
        // A transparent view that catches taps over a text, and a floating button that a list scrolls under.
        SoundCase{"OverlaysOverText",
                  [](View *screen) {
                      addLabel(screen, QRectF(15, 80, 200, 24), QStringLiteral("点击查看详情"));
                      addBox(screen, QRectF(0, 70, kScreenWidth, 44), Qt::transparent);
                      auto *list = new ScrollView(QRectF(0, 150, kScreenWidth, 300));
                      screen->addSubview(list);
                      addLabel(list, QRectF(15, 270, 200, 24), QStringLiteral("列表的最后一行内容"));
                      addBox(screen, QRectF(100, 410, 80, 40), Qt::white);
                  }},
        // An input bar raised with the keyboard over the rows of a screen that does not scroll.
        SoundCase{"InputBarOverRows",
                  [](View *screen) {
                      for (int row = 0; row < 8; ++row)
                          addLabel(screen, QRectF(15, 64 + row * 60, 300, 24),
                                   QStringLiteral("收到，谢谢老师"));
                      addBox(screen, QRectF(0, 315, kScreenWidth, 60), QColor(240, 240, 240));
                  }},
        // A pop-up layer laid over the screen: its box cuts the screen's text on purpose.
        SoundCase{"PopupOverAScreen",
                  [](View *screen) {
                      View *content = addBox(screen, QRectF(0, 64, kScreenWidth, 600), Qt::white);
                      View *cell = addBox(content, QRectF(0, 0, kScreenWidth, 44), Qt::white);
                      addLabel(cell, QRectF(15, 10, 300, 24), QStringLiteral("班级通知公告"));
                      View *layer =
                          addBox(screen, QRectF(0, 0, kScreenWidth, kScreenHeight), QColor(0, 0, 0, 100));
                      View *sheet = addBox(layer, QRectF(20, 0, 200, 82), Qt::white);
                      addLabel(sheet, QRectF(10, 10, 180, 24), QStringLiteral("删除"));
                  }},
        // A mark in the room a name's four leading spaces leave: the spaces draw nothing under it.
        SoundCase{"MarkInTheRoomOfLeadingSpaces",
                  [](View *screen) {
                      addLabel(screen, QRectF(15, 80, 200, 24), QStringLiteral("    班级通知公告"), 14);
                      addBox(screen, QRectF(15, 86, 10, 12), QColor(255, 120, 60));
                  }},
        // A label that keeps its text clear of a mark at its left end by a text inset.
        SoundCase{"MarkInATextInset",
                  [](View *screen) {
                      Label *label =
                          addLabel(screen, QRectF(15, 80, 200, 24), QStringLiteral("班级通知公告"));
                      label->setTextInsets({0, 20, 0, 0});
                      addBox(screen, QRectF(17, 86, 14, 12), QColor(255, 120, 60));
                  }},
        // A view placed wholly outside the window, waiting to slide in.
        SoundCase{
            "ViewWaitingOffScreen",
            [](View *screen) { addBox(screen, QRectF(0, kScreenHeight, kScreenWidth, 216), Qt::white); }},
        // Lines with text between them, lines far apart, and lines framing a grey band between white
        // blocks: sections of a form.
        SoundCase{"LinesRoundContentOrABandOrFarApart",
                  [](View *screen) {
                      addRule(screen, 300, QStringLiteral("aboveBand"));
                      addBox(screen, QRectF(0, 301, kScreenWidth, 10), QColor(240, 240, 240));
                      addRule(screen, 311, QStringLiteral("belowBand"));
                      addRule(screen, 100, QStringLiteral("aboveRow"));
                      addLabel(screen, QRectF(15, 101, 200, 10), QStringLiteral("备注"), 10);
                      addRule(screen, 111, QStringLiteral("belowRow"));
                      addRule(screen, 200, QStringLiteral("aboveGap"));
                      addRule(screen, 220, QStringLiteral("belowGap"));
                  }},
        // The same card whose last row leaves its foot to the line under the list.
        SoundCase{"ShortListEndedByTheLineAtItsFoot", [](View *screen) { addCardWithAShortList(screen, true); }},
        // A list across the screen whose few rows end well above the bar under it.
        SoundCase{"ShortListAboveABar",
                  [](View *screen) {
                      addFiveRows(screen, QRectF(0, 64, kScreenWidth, 554), TableView::Style::Plain);
                      addRule(screen, 618, QStringLiteral("tabBarLine"));
                  }},
        // A tab bar's base line with the selected tab's mark drawn over it.
        SoundCase{"TabMarkOverItsBaseLine",
                  [](View *screen) {
                      View *bar = addBox(screen, QRectF(0, 64, kScreenWidth, 40), Qt::white);
                      addRule(bar, 39, QStringLiteral("baseLine"));
                      addBox(bar, QRectF(0, 38, 90, 2), QColor(32, 194, 219));
                  }},
        // A grouped table: each group framed by its own lines, a gap between the groups.
        SoundCase{"GroupsOfAGroupedTable",
                  [](View *screen) {
                      auto *table =
                          new TableView(QRectF(0, 64, kScreenWidth, 500), TableView::Style::Grouped);
                      table->setRowHeight(44);
                      table->setSectionHeaderHeight(10);
                      table->setSectionFooterHeight(0.5);
                      table->setDataSource(&twoGroups());
                      screen->addSubview(table);
                      table->reloadData();
                  }},
        // A pop-up's line over a line of the screen under its dimming, and a list scrolled so that a row's
        // line passes under the bar's: lines on different sheets, or met for a moment.
        SoundCase{"LinesOnDifferentSheets",
                  [](View *screen) {
                      addRule(screen, 63, QStringLiteral("barLine"));
                      auto *list = new ScrollView(QRectF(0, 64, kScreenWidth, 300));
                      screen->addSubview(list);
                      addRule(list, 44, QStringLiteral("rowLine"));
                      list->setContentSize(QSizeF(kScreenWidth, 900));
                      list->setContentOffset(QPointF(0, 44));
                      addRule(screen, 402, QStringLiteral("screenLine"));
                      View *layer =
                          addBox(screen, QRectF(0, 0, kScreenWidth, kScreenHeight), QColor(0, 0, 0, 100));
                      View *card = addBox(layer, QRectF(40, 300, 295, 102), Qt::white);
                      addRule(card, 101, QStringLiteral("cardLine"));
                  }},
        // A photo that rounds its own picture: drawn smoothly, with no mask; and a round search field
        // whose icon keeps clear of its corners.
        SoundCase{"PhotoRoundedByItselfAndAnIconInARoundField",
                  [](View *screen) {
                      addRoundPhoto(screen, false);
                      auto *field = new View(QRectF(15, 200, 300, 30));
                      field->setCornerRadius(6);
                      field->setClipsToBounds(true);
                      field->setBackgroundColor(QColor(240, 240, 240));
                      screen->addSubview(field);
                      auto *icon = new ImageView(QRectF(8, 7, 16, 16));
                      QImage glass(16, 16, QImage::Format_RGB32);
                      glass.fill(Qt::gray);
                      icon->setImage(glass);
                      field->addSubview(icon);
                      (new QWidget(field))->setGeometry(30, 0, 260, 30);
                  }},
        // A tag's text with room inside the tag, and text on a fill no different from the page.
        SoundCase{"TagTextWithRoom",
                  [](View *screen) {
                      addTag(screen, 6);
                      View *row = addBox(screen, QRectF(0, 200, kScreenWidth, 20), QColor(250, 250, 250));
                      addLabel(row, QRectF(0, 0, 200, 20), QStringLiteral("班级通知公告"));
                  }},
        SoundCase{"PageThatFits",
                  [](View *screen) { addPage(screen, QStringLiteral("<p>一段短短的文字。</p>")); }},
        // A long page scrolls with no desktop scroll bar taking room: the app's engine draws none. Were
        // its bars back, the check would name them here.
        SoundCase{
            "LongPageShowsNoScrollBar",
            [](View *screen) { addPage(screen, QStringLiteral("<div style=\"height:2000px\">长</div>")); }}),
    [](const auto &info) { return std::string(info.param.name); });

// An entry's picture is checked against the pictures of the entries before it at the same size: the very
// same pixels name the earlier entry; one pixel apart, another size or the entry itself do not.
TEST(PictureTwinsTest, NamesTheEarlierEntryWithTheSamePixels)
{
    QImage list(375, 667, QImage::Format_RGB32);
    list.fill(Qt::white);
    QImage empty = list.copy();
    QImage other = list.copy();
    other.setPixel(200, 300, qRgb(250, 250, 250));
    QImage small(320, 568, QImage::Format_RGB32);
    small.fill(Qt::white);

    gallery::PictureTwins twins;
    EXPECT_EQ(twins.twinOf(QStringLiteral("messages-list"), list), QString());
    EXPECT_EQ(twins.twinOf(QStringLiteral("messages-list-other"), other), QString());
    EXPECT_EQ(twins.twinOf(QStringLiteral("messages-list-small"), small), QString());
    EXPECT_EQ(twins.twinOf(QStringLiteral("messages-list"), list), QString());
    EXPECT_EQ(twins.twinOf(QStringLiteral("messages-list-empty"), empty), QStringLiteral("messages-list"));
}

// The allow-list lets a known finding of one entry stand, refuses lines it cannot use, and says which
// lines allowed nothing, so that a mended fault's line is removed.
TEST(LayoutAllowListTest, AllowsListedFindingsOnly)
{
    gallery::LayoutAllowList list = gallery::LayoutAllowList::parse(
        QStringLiteral("# known faults\n"
                       "notice-list clipped-text known, being mended: labels do not wrap\n"
                       "\n"
                       "webpage wide-page known, being mended: pages are not laid out at the phone's width\n"
                       "webpage scroll-bar\n"
                       "chat blurry-text a kind nobody checks\n"
                       "school-intro double-separator a kind it may allow\n"
                       "notice-list clipped-text twice\n"));
    EXPECT_EQ(list.errors(),
              QStringList({QStringLiteral("line 5: wants an entry, a kind of finding and a reason"),
                           QStringLiteral("line 6: no kind of finding is called \"blurry-text\""),
                           QStringLiteral("line 8: notice-list clipped-text is already on the list")}));
    EXPECT_TRUE(list.allows(QStringLiteral("notice-list"), finding::kClippedText));
    EXPECT_FALSE(list.allows(QStringLiteral("notice-list"), finding::kSmallFont));
    EXPECT_FALSE(list.allows(QStringLiteral("notice"), finding::kClippedText));
    EXPECT_FALSE(list.allows(QStringLiteral("webpage"), finding::kScrollBar));
    EXPECT_EQ(list.unused({QStringLiteral("notice-list"), QStringLiteral("webpage")}),
              QStringList({QStringLiteral("webpage wide-page")}));
    EXPECT_TRUE(list.unused({QStringLiteral("notice-list")}).isEmpty());
}

} // namespace
