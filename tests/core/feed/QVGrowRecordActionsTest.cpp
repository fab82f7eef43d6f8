#include <gtest/gtest.h>

#include "core/feed/QVGrowRecordActions.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

struct GrowSummaryCase
{
    const char *scenario;
    QString title;
    int summary;
};

class GrowSummaryRuleTest : public ::testing::TestWithParam<GrowSummaryCase>
{
};

// "summary" is 1 only with a title: an empty title (the cancel, or "设为总结" with nothing typed)
// unmarks; a title of spaces or a long one goes as typed.
TEST_P(GrowSummaryRuleTest, SummaryOnlyWithATitle)
{
    const QVariantMap fields = QVGrowRecordActions::summaryParameters(GetParam().title);
    EXPECT_EQ(fields.value("summary"), QVariant(GetParam().summary));
    EXPECT_EQ(fields.value("title"), QVariant(GetParam().title));
    EXPECT_EQ(fields.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Titles, GrowSummaryRuleTest,
                         ::testing::Values(GrowSummaryCase{"empty", QString(), 0},
                                           GrowSummaryCase{"a title", QStringLiteral("期中小结"), 1},
                                           GrowSummaryCase{"spaces", QStringLiteral("  "), 1},
                                           GrowSummaryCase{"long", QString(200, QChar(u'结')), 1}));

// The sheet's third row follows the record's "summary", whatever form the flag arrives in; delete is
// the fourth.
TEST(GrowRecordActionsTest, SheetRowsFollowTheSummaryFlag)
{
    const QStringList plain = QVGrowRecordActions::sheetTitles({{"id", 9501}});
    EXPECT_EQ(plain, (QStringList{"转发记录到班级微博", "复制记录给指定学生", "设为总结", "删除"}));
    EXPECT_EQ(QVGrowRecordActions::sheetTitles({{"summary", true}}).at(2), QStringLiteral("取消总结"));
    EXPECT_EQ(QVGrowRecordActions::sheetTitles({{"summary", 1}}).at(2), QStringLiteral("取消总结"));
    EXPECT_EQ(QVGrowRecordActions::sheetTitles({{"summary", false}}).at(2), QStringLiteral("设为总结"));
    EXPECT_EQ(plain.at(QVGrowRecordActions::DeleteIndex), QStringLiteral("删除"));
}

// An id becomes one path segment: a text that holds "/", "?" or "#" cannot reach another resource.
TEST(GrowRecordActionsTest, IdsAreOneSegmentOfThePath)
{
    EXPECT_EQ(QVGrowRecordActions::recordPath(9501), QStringLiteral("rest/grow/9501"));
    EXPECT_EQ(QVGrowRecordActions::weiboPath(9501), QStringLiteral("rest/grow/9501/weibo"));
    EXPECT_EQ(QVGrowRecordActions::studentPath(QStringLiteral("9501")),
              QStringLiteral("rest/grow/9501/student"));
    EXPECT_EQ(QVGrowRecordActions::summaryPath(9501), QStringLiteral("rest/grow/9501/summary"));
    for (const QString &hostile :
         {QStringLiteral("1/../summary"), QStringLiteral("1?x=2"), QStringLiteral("1#a")}) {
        const QString path = QVGrowRecordActions::summaryPath(hostile);
        EXPECT_TRUE(path.startsWith("rest/grow/1%")) << path.toStdString();
        EXPECT_EQ(path.count('/'), 3) << path.toStdString();
        EXPECT_FALSE(path.contains('?') || path.contains('#')) << path.toStdString();
    }
    EXPECT_EQ(QVGrowRecordActions::studentParameters(
                  {QVariantMap{{"id", 4005}}, QVariantMap{{"id", 4001}}, QVariantMap{{"id", 4009}}}),
              (QVariantMap{{"studentId", "4005,4001,4009"}}));
}

} // namespace
