#include <QSet>

#include <gtest/gtest.h>

#include "core/QVCacheNames.h"
#include "core/QVDefaultsKeys.h"
#include "core/school/QVSchoolNewsTool.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

void setSchool(qint64 schoolId)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(schoolId, QString::fromLatin1(QVDefaultsKeys::kCurrentSchoolIdKey));
}

struct NewsTypeCase
{
    const char *scenario;
    int newsType;
    int requestType;
    const char *cacheName;
};

class QVSchoolNewsToolTypeTest : public support::AppHomeFixture,
                                 public ::testing::WithParamInterface<NewsTypeCase>
{
};

// What the news list asks for and where it keeps the answer, by the kind its opener set: 0 asks for
// the parents' news (2), 1 and any other value for the school news (1).
TEST_P(QVSchoolNewsToolTypeTest, RequestTypeAndCacheNameFollowTheOpenersKind)
{
    const NewsTypeCase &c = GetParam();
    setSchool(101);
    const QVariantMap parameters = QVSchoolNewsTool::newsListParameters(c.newsType);

    EXPECT_EQ(parameters.value(QStringLiteral("type")).toInt(), c.requestType);
    EXPECT_EQ(parameters.value(QStringLiteral("rows")).toInt(), 100);
    EXPECT_EQ(parameters.value(QStringLiteral("page")).toInt(), 0);
    EXPECT_EQ(QVSchoolNewsTool::newsListCacheName(c.newsType), QString::fromLatin1(c.cacheName));
}

INSTANTIATE_TEST_SUITE_P(Kinds, QVSchoolNewsToolTypeTest,
                         ::testing::Values(NewsTypeCase{"parents", 0, 2, "get_schoolNewsList_101_2"},
                                           NewsTypeCase{"school", 1, 1, "get_schoolNewsList_101_1"},
                                           NewsTypeCase{"unknown", 7, 1, "get_schoolNewsList_101_1"},
                                           NewsTypeCase{"negative", -1, 1, "get_schoolNewsList_101_1"}));

class QVSchoolNewsToolTest : public support::AppHomeFixture
{
};

// The overview asks for the whole overview of the bureau the session belongs to.
TEST_F(QVSchoolNewsToolTest, OverViewAsksForFiveHundredOfKindZero)
{
    const QVariantMap parameters = QVSchoolNewsTool::overViewParameters();
    EXPECT_EQ(parameters.value(QStringLiteral("type")).toInt(), 0);
    EXPECT_EQ(parameters.value(QStringLiteral("rows")).toInt(), 500);
    EXPECT_EQ(parameters.value(QStringLiteral("page")).toInt(), 0);
    EXPECT_EQ(parameters.value(QStringLiteral("educationId")).toString(), QStringLiteral("1176"));
}

// No two lists share a cache file, for the schools 1 and 2 above all: there the school tab's
// "get_schoolNews_<school>" once met the news list's "get_schoolNews_<type>", and the overview's
// "get_news_0" met the bureau's overview, so one list first showed another's answer.
TEST_F(QVSchoolNewsToolTest, EveryListHasACacheNameOfItsOwn)
{
    QStringList names{QString::fromLatin1(QVCacheNames::kEducationOverViewCacheName),
                      QString::fromLatin1(QVCacheNames::kNewsDetailCacheName).arg(1),
                      QString::fromLatin1(QVCacheNames::kNewsDetailCacheName).arg(2)};
    for (qint64 school : {1, 2}) {
        setSchool(school);
        names << QVSchoolNewsTool::latestNewsCacheName() << QVSchoolNewsTool::overViewCacheName()
              << QVSchoolNewsTool::newsListCacheName(0) << QVSchoolNewsTool::newsListCacheName(1);
    }
    const QSet<QString> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size()) << names.join(QLatin1Char(' ')).toStdString();
    setSchool(2);
    EXPECT_EQ(QVSchoolNewsTool::latestNewsCacheName(), QStringLiteral("get_schoolNews_2"));
}

} // namespace
