#include <cmath>
#include <functional>

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/ShanghaiZoneFixture.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "region/QVNewsTableViewCell.h"
#include "region/QVOverViewCell.h"
#include "region/QVRegionNewsCell.h"
#include "support/CasePrinters.h"
#include "support/InkBox.h"
#include "widgets/QVAppImages.h"

// The app's own images (":/images/...") live in the static app library and need registering once.
inline void initRowTestResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

using scenario_cases::PrintTo;

const QString kServer = QStringLiteral("http://rows.test");

// 2024-03-15 and 2024-03-16 at noon in Shanghai.
constexpr double kDay15 = 1710475200000.0;
constexpr double kDay16 = 1710561600000.0;

struct NewsRowsShown
{
    QString title;
    QString date;
    QString url; // after the server address
    bool typeLabelShown = false;
};

struct RowCase
{
    const char *scenario;
    std::function<NewsRowsShown()> fill;
    NewsRowsShown expected;
};

QString path(const QString &url)
{
    return url.startsWith(kServer) ? url.mid(kServer.size()) : url;
}

NewsRowsShown regionRow(const std::function<void(QVRegionNewsCell &)> &setter)
{
    QVRegionNewsCell cell;
    setter(cell);
    return {cell.newsTitleLabel()->text(), cell.timeLabel()->text(), path(cell.pictureUrl())};
}

NewsRowsShown newsRow(const std::function<void(QVNewsTableViewCell &)> &setter)
{
    QVNewsTableViewCell cell;
    setter(cell);
    return {cell.newsTitleLabel()->text(), cell.timeLabel()->text(), path(cell.pictureUrl()),
            !cell.newsType()->isHidden()};
}

QVariantMap news(const QVariant &createTime, const QVariant &updateTime)
{
    return {{"id", 7},
            {"title", "运动会"},
            {"descriptionSummary", "摘要"},
            {"typeName", "中考"},
            {"createTime", createTime},
            {"updateTime", updateTime}};
}

class NewsRowsFixture : public ShanghaiZoneFixture
{
protected:
    void SetUp() override
    {
        ShanghaiZoneFixture::SetUp();
        initRowTestResources();
        QVAppImages::install();
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, kServer);
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setInteger(101, QString::fromLatin1(QVDefaultsKeys::kCurrentSchoolIdKey));
        defaults.setObject(QVariantMap{{"id", 2001}, {"available", true}},
                           QString::fromLatin1(QVDefaultsKeys::kCurrentEdcInfoKey));
    }
};

class QVNewsRowsTest : public NewsRowsFixture, public ::testing::WithParamInterface<RowCase>
{
};

// Each setter takes its own fields for the title and the date, and its own file area for the
// picture: a school row of the same id as a bureau row loads another address, a news row without a
// creation time is dated by its update, and the kind label shows in the examination list only. A title's
// direction controls are not shown, so that it reads as it is.
TEST_P(QVNewsRowsTest, SetterShowsItsFields)
{
    const RowCase &c = GetParam();
    const NewsRowsShown shown = c.fill();
    EXPECT_EQ(shown.title, c.expected.title);
    EXPECT_EQ(shown.date, c.expected.date);
    EXPECT_EQ(shown.url, c.expected.url);
    EXPECT_EQ(shown.typeLabelShown, c.expected.typeLabelShown);
}

INSTANTIATE_TEST_SUITE_P(
    Setters, QVNewsRowsTest,
    ::testing::Values(
        RowCase{"schoolNewsRow",
                [] {
                    return regionRow(
                        [](auto &cell) { cell.setSchoolNewsViewWithInfo(news(kDay15, kDay16)); });
                },
                {"运动会", "2024.03.15", "/brell_spring/file/101/news/7.jpg?time=1710561600000"}},
        RowCase{"regionLatestRow",
                [] {
                    return regionRow([](auto &cell) {
                        cell.setViewWithInfo({{"title", "通知"},
                                              {"createTime", kDay16},
                                              {"moduleName", "notice"},
                                              {"moduleId", 3}});
                    });
                },
                {"通知", "2024.03.16", "/brell_spring_education/file/2001/notice/3.jpg?time=1710561600000"}},
        RowCase{"favoriteRow",
                [] {
                    return regionRow([](auto &cell) {
                        cell.setFavoriteViewWithInfo({{"moduleTitle", "收藏的新闻"},
                                                      {"time", kDay15},
                                                      {"moduleName", "news_brell"},
                                                      {"moduleId", 9},
                                                      {"moduleTime", 5}});
                    });
                },
                {"收藏的新闻", "2024.03.15", "/brell_spring/file/101/news/9.jpg?time=5"}},
        RowCase{"schoolNewsListRow",
                [] {
                    return newsRow(
                        [](auto &cell) { cell.setViewWithInfo(news(kDay15, QString()), false, false); });
                },
                {"运动会", "2024.03.15", "/brell_spring/file/101/news/7.jpg?time=1710475200000"}},
        RowCase{"bureauExamRowUndatedByCreation",
                [] {
                    return newsRow(
                        [](auto &cell) { cell.setViewWithInfo(news(QString(), kDay16), true, true); });
                },
                {"运动会", "2024.03.16", "/brell_spring_education/file/2001/news/7.jpg?time=1710561600000",
                 true}},
        RowCase{
            "bureauNoticeRow",
            [] {
                return newsRow([](auto &cell) { cell.setNoticeViewWithInfo(news(kDay15, kDay16), false); });
            },
            {"运动会", "2024.03.15", "/brell_spring_education/file/2001/notice/7.jpg?time=1710561600000"}},
        // A title with a right-to-left override read otherwise than it is ("cdexe.pdf").
        RowCase{
            "bureauNoticeRowWithOverride",
            [] {
                return newsRow([](auto &cell) {
                    QVariantMap notice = news(kDay15, kDay16);
                    notice.insert("title", QStringLiteral(u"cd\u202Efdp.exe"));
                    cell.setNoticeViewWithInfo(notice, false);
                });
            },
            {"cdfdp.exe", "2024.03.15", "/brell_spring_education/file/2001/notice/7.jpg?time=1710561600000"}},
        RowCase{
            "regionLatestRowWithOverride",
            [] {
                return regionRow([](auto &cell) {
                    cell.setViewWithInfo({{"title", QStringLiteral(u"\u202E知通")},
                                          {"createTime", kDay16},
                                          {"moduleName", "notice"},
                                          {"moduleId", 3}});
                });
            },
            {"知通", "2024.03.16", "/brell_spring_education/file/2001/notice/3.jpg?time=1710561600000"}}));

// The lines a label's text takes at the label's width, with no limit: more than the label shows
// means the end of the text is cut.
int wrappedLines(const platform::ui::Label &label)
{
    platform::ui::Label probe(QRectF(0, 0, label.frame().width(), 0));
    probe.setFont(label.font());
    probe.setNumberOfLines(0);
    probe.setText(label.text());
    const qreal lineHeight = QFontMetricsF(label.font()).lineSpacing();
    return int(std::lround(probe.sizeThatFits(QSizeF(label.frame().width(), 0)).height() / lineHeight));
}

struct SummaryWidthCase
{
    const char *name;
    qreal filledAt; // the cell's width when the record is set
    qreal drawnAt;  // its width when it is laid out and drawn
};

void PrintTo(const SummaryWidthCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVNewsSummaryWidthTest : public NewsRowsFixture, public ::testing::WithParamInterface<SummaryWidthCase>
{
};

// The summary starts at the top of its two lines and keeps all its text at the width it is drawn at,
// whatever width the cell had when the record was set: padded for a wider row, a summary that wraps
// in the narrow one took three lines and ended in "…".
TEST_P(QVNewsSummaryWidthTest, SummaryFillsItsTwoLinesExactly)
{
    const SummaryWidthCase &c = GetParam();
    const QString summary = QStringLiteral("本周五下午学校将举行春季运动会请家长准备");
    for (int length : {4, 12, 16, 20}) {
        QVariantMap record = news(kDay15, kDay16);
        record.insert("descriptionSummary", summary.left(length));
        QVNewsTableViewCell cell;
        cell.setFrame(QRectF(0, 0, c.filledAt, QVNewsTableViewCell::kRowHeight));
        cell.layoutSubviews();
        cell.setViewWithInfo(record, false, false);
        cell.setFrame(QRectF(0, 0, c.drawnAt, QVNewsTableViewCell::kRowHeight));
        cell.layoutSubviews();
        EXPECT_TRUE(cell.newsDescLabel()->text().startsWith(summary.left(length))) << length;
        EXPECT_EQ(wrappedLines(*cell.newsDescLabel()), 2) << length;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, QVNewsSummaryWidthTest,
                         ::testing::Values(SummaryWidthCase{"Narrowed", 375, 320},
                                           SummaryWidthCase{"Widened", 320, 375},
                                           SummaryWidthCase{"Same", 320, 320},
                                           SummaryWidthCase{"NeverLaidOutBefore", 0, 320}),
                         [](const auto &info) { return std::string(info.param.name); });

struct SpacingCase
{
    const char *name;
    qreal width;
    bool exam; // the type label shows under the summary
};

void PrintTo(const SpacingCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVNewsRowSpacingTest : public NewsRowsFixture, public ::testing::WithParamInterface<SpacingCase>
{
};

// A row of two summary lines: title, summary and the type and date line stand apart, the last well above
// the row's bottom line, and the block of text is centred on the picture beside it. Packed below, the
// type touched the summary and the date sat on the row's line.
TEST_P(QVNewsRowSpacingTest, TextLinesStandApartAndCentreOnThePicture)
{
    const SpacingCase &c = GetParam();
    QVariantMap record = news(kDay15, kDay16);
    record.insert("title", QStringLiteral("我校在市小学生运动会上获团体第一"));
    record.insert("descriptionSummary",
                  QStringLiteral("11月的市运动会上，我校田径队共获得金牌9枚，创历史最好成绩。"));
    QVNewsTableViewCell cell;
    cell.setFrame(QRectF(0, 0, c.width, QVNewsTableViewCell::kRowHeight));
    cell.setBackgroundColor(Qt::white);
    cell.contentView()->setBackgroundColor(Qt::white);
    cell.setViewWithInfo(record, true, c.exam);
    cell.layoutSubviews();
    // Above the row's own line at its bottom.
    const int line = int(QVNewsTableViewCell::kRowHeight) - 1;
    const QImage picture = cell.grab().toImage().copy(0, 0, int(c.width), line);
    // The column of the title, the summary and the type, left of the date.
    const QList<QPair<int, int>> runs = support::inkRowRuns(picture, 96, 200, Qt::white);
    ASSERT_EQ(runs.size(), c.exam ? 4 : 3) << "title, two summary lines and the type when shown";
    EXPECT_GE(runs.at(1).first - runs.at(0).second - 1, 3) << "title against the summary";
    if (c.exam) {
        EXPECT_GE(runs.at(3).first - runs.at(2).second - 1, 3) << "type against the summary";
    }
    const QList<QPair<int, int>> date =
        support::inkRowRuns(picture, int(c.width) - 80, int(c.width) - 10, Qt::white);
    ASSERT_FALSE(date.isEmpty());
    EXPECT_GE(line - date.last().second - 1, 6) << "date against the row's line";
    const QRectF photo = cell.newsImageView()->frame();
    const int top = runs.first().first;
    const int bottom = qMax(runs.last().second, date.last().second);
    EXPECT_NEAR((top + bottom + 1) / 2.0, photo.center().y(), 1.0) << top << ".." << bottom;
}

INSTANTIATE_TEST_SUITE_P(Rows, QVNewsRowSpacingTest,
                         ::testing::Values(SpacingCase{"ExamAt375", 375, true},
                                           SpacingCase{"ExamAt320", 320, true},
                                           SpacingCase{"NewsAt375", 375, false}),
                         [](const auto &info) { return std::string(info.param.name); });

class QVOverViewCellTest : public QVNewsRowsTest
{
};

// The card's picture by kind: the bureau's for 0, the school's for 1, none for any other kind.
TEST_F(QVOverViewCellTest, PictureByKind)
{
    QVOverViewCell cell;
    const QVariantMap record = news(kDay15, QString());
    cell.setViewWithInfo(record, 0);
    EXPECT_EQ(path(cell.pictureUrl()), "/brell_spring_education/file/2001/news/7.jpg?time=1710475200000");
    EXPECT_EQ(cell.contentTitleLabel()->text(), "运动会");
    cell.setViewWithInfo(record, 1);
    EXPECT_EQ(path(cell.pictureUrl()), "/brell_spring/file/101/news/7.jpg?time=1710475200000");
    cell.setViewWithInfo(record, 5);
    EXPECT_EQ(cell.pictureUrl(), QString());
    EXPECT_FALSE(cell.contentImageView()->image().isNull());
}

} // namespace
