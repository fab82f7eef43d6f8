#include <QFile>

#include "class/ClassScreenFixture.h"
#include "platform/ui/ProgressHUD.h"
#include "widgets/QVListRequest.h"

namespace {

using class_test::ClassScreenFixture;
using scenario_cases::PrintTo;

const QString kProbePath = QStringLiteral("brell_spring/rest/probe");
const QString kCacheName = QStringLiteral("probe_cache");

// A screen that loads one thing through the helper and records what it was shown.
class ProbeScreen : public CustomViewController
{
public:
    QVariantList shown;
    QList<bool> cachedFlags;
    QList<bool> finished;

    void load(QVListRequest::Kind kind, const QString &cacheName)
    {
        QVListRequest::load(
            this, {QStringLiteral("rest/probe"), {{QStringLiteral("page"), 0}}, cacheName, kind},
            [this](const QVariant &data, bool cached) {
                shown << data;
                cachedFlags << cached;
            },
            [this](bool applied) { finished << applied; });
    }
};

struct AnswerCase
{
    const char *scenario;
    QVListRequest::Kind kind;
    int status;
    QByteArray body;
    bool applied; // shown and cached in place of the old copy
};

class QVListRequestTest : public ClassScreenFixture, public ::testing::WithParamInterface<AnswerCase>
{
};

// With a cached copy the screen shows it at once, without the indicator; the server's answer then
// replaces screen and cache only when it is of the asked kind. A wrong kind (a map for a list, a
// list for a record, bare text) changes nothing and leaves the old copy cached; a failure also shows
// the load-failed notice. A helper that cached every answer would show a broken list at the next
// visit; one that showed a map as a list would empty the screen.
TEST_P(QVListRequestTest, CachedFirstThenOnlyTheRightKind)
{
    const AnswerCase &c = GetParam();
    signIn("13800000001", QVUserTool::kUserTypeTeacher);
    const bool list = c.kind == QVListRequest::Kind::List;
    const QVariant old = list ? QVariant(QVariantList{"old"}) : QVariant(QVariantMap{{"old", 1}});
    auto *screen = new ProbeScreen();
    show(screen);
    screen->creatCache(old, kCacheName);
    sim().addFault(support::answerWith("GET", kProbePath, c.status, c.body));

    screen->load(c.kind, kCacheName);
    ASSERT_EQ(screen->shown.size(), 1);
    EXPECT_EQ(screen->shown.at(0), old);
    EXPECT_TRUE(screen->cachedFlags.at(0));
    EXPECT_TRUE(platform::ui::ProgressHUD::hudsOn(screen->view()).isEmpty());
    ASSERT_TRUE(support::pumpUntil([&] { return !screen->finished.isEmpty(); }));

    EXPECT_EQ(screen->finished.first(), c.applied);
    EXPECT_EQ(screen->shown.size(), c.applied ? 2 : 1);
    const QVariant cachedNow = screen->cacheWithLocalCacheFileName(kCacheName);
    if (c.applied) {
        EXPECT_FALSE(screen->cachedFlags.at(1));
        EXPECT_EQ(cachedNow, screen->shown.at(1));
    } else {
        EXPECT_EQ(cachedNow, old);
    }
    EXPECT_EQ(noticeText(), c.status >= 400 ? QStringLiteral("网络连接错误，请检查网络连接！") : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QVListRequestTest,
    ::testing::Values(AnswerCase{"listForList", QVListRequest::Kind::List, 200, R"([{"id": 1}, {"id": 2}])",
                                 true},
                      AnswerCase{"mapForList", QVListRequest::Kind::List, 200, R"({"id": 1})", false},
                      AnswerCase{"textForList", QVListRequest::Kind::List, 200, "ok", false},
                      AnswerCase{"mapForRecord", QVListRequest::Kind::Record, 200, R"({"id": 3})", true},
                      AnswerCase{"listForRecord", QVListRequest::Kind::Record, 200, R"([{"id": 3}])", false},
                      AnswerCase{"serverError", QVListRequest::Kind::List, 500, R"({"error": "x"})", false}),
    [](const auto &info) { return std::string(info.param.scenario); });

class QVListRequestIndicatorTest : public ClassScreenFixture
{
};

// Without a cached copy (or without a cache name at all) the indicator "加载..." covers the screen
// until the answer; with no cache name nothing is written.
TEST_F(QVListRequestIndicatorTest, IndicatorOnlyWithoutACache)
{
    signIn("13800000001", QVUserTool::kUserTypeTeacher);
    for (const QString &cacheName : {kCacheName, QString()}) {
        auto *screen = new ProbeScreen();
        show(screen);
        sim::SimFault hold = support::answerWith("GET", kProbePath, 200, "[]");
        hold.hold = true;
        const int held = sim().addFault(hold);
        screen->load(QVListRequest::Kind::List, cacheName);
        ASSERT_TRUE(support::pumpUntil([&] { return simServer().heldCount() == 1; }));
        const QList<platform::ui::ProgressHUD *> huds = platform::ui::ProgressHUD::hudsOn(screen->view());
        ASSERT_EQ(huds.size(), 1) << cacheName.toStdString();
        EXPECT_EQ(huds.first()->text(), QStringLiteral("加载..."));
        sim().releaseHeld();
        ASSERT_TRUE(support::pumpUntil([&] { return !screen->finished.isEmpty(); }));
        simServer().removeFault(held);
        EXPECT_TRUE(
            support::pumpUntil([&] { return platform::ui::ProgressHUD::hudsOn(screen->view()).isEmpty(); }));
    }
    EXPECT_TRUE(QFile::exists(CustomViewController::cacheFilePath(kCacheName)));
}

} // namespace
