// A public consultation's detail: the opinion button before and after the end date, the feedback form
// it opens, a missing record, and the description shown as tall as it is with its scripts off.
#include "region/QVAdviceDetailViewController.h"
#include <QJsonDocument>
#include <QJsonObject>

#include "RegionScreenFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

namespace {

using namespace region_test;
using platform::ui::Control;

const QString kAdvicePath = kRegionRootPath + "rest/advice/77";

class RegionAdviceDetailTest : public RegionScreenFixture
{
protected:
    QVAdviceDetailViewController *open(const QByteArray &answer)
    {
        sim().addFault(support::answerWith("GET", kAdvicePath, 200, answer));
        auto *page = new QVAdviceDetailViewController();
        page->setAdviceId(77);
        push(page);
        EXPECT_TRUE(support::pumpUntil([&] { return requestCount("GET", kAdvicePath) == 1; }));
        support::pumpEvents();
        return page;
    }
    static QByteArray advice(const char *endDate, const QString &description = QStringLiteral("<p>正文</p>"))
    {
        return QJsonDocument(QJsonObject{{"id", 77},
                                         {"title", "作息时间意见征集"},
                                         {"userName", "青川市教育局"},
                                         {"endDate", endDate},
                                         {"description", description}})
            .toJson();
    }
};

struct AdviceEndCase
{
    const char *scenario;
    const char *endDate;
    bool open;
};

void PrintTo(const AdviceEndCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class RegionAdviceEndTest : public RegionAdviceDetailTest, public ::testing::WithParamInterface<AdviceEndCase>
{
};

// Up to and including the end date "提意见" opens the feedback form in its consultation mode with the
// consultation's id; from the day after, "已过期" does nothing. Today is 2026-03-15.
TEST_P(RegionAdviceEndTest, OpinionButtonByEndDate)
{
    QVAdviceDetailViewController *page = open(advice(GetParam().endDate));
    QINDRA_PUMP_UNTIL(page->titleLabel()->text() == QStringLiteral("作息时间意见征集"));
    EXPECT_EQ(page->timeLabel()->text(), QStringLiteral("截止时间：%1").arg(GetParam().endDate));
    EXPECT_EQ(page->createUserNameLabel()->text(), QStringLiteral("青川市教育局"));
    platform::ui::Button *button = page->replyButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->title(Control::StateNormal), GetParam().open ? "提意见" : "已过期");
    EXPECT_EQ(button->frame(), QRectF(375 - 55, 22, 55, 40));
    button->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    if (!GetParam().open) {
        EXPECT_EQ(topScreen(), page);
        return;
    }
    ASSERT_NE(topScreen(), page);
    EXPECT_STREQ(topScreen()->metaObject()->className(), "QVFeedbackViewController");
    EXPECT_EQ(topScreen()->property("feedbackType").toInt(), 1);
    EXPECT_EQ(topScreen()->property("dataId").toInt(), 77);
}

INSTANTIATE_TEST_SUITE_P(EndDates, RegionAdviceEndTest,
                         ::testing::Values(AdviceEndCase{"yesterday", "2026-03-14", false},
                                           AdviceEndCase{"today", "2026-03-15", true},
                                           AdviceEndCase{"later", "2026-04-30", true}));

// An answer that is not a record says the consultation is gone and caches nothing.
TEST_F(RegionAdviceDetailTest, MissingRecordSaysSo)
{
    QVAdviceDetailViewController *page = open("null");
    QINDRA_PUMP_UNTIL(alert() != nullptr);
    EXPECT_EQ(alert()->message(), QStringLiteral("数据不存在或已被删除"));
    EXPECT_TRUE(page->adviceContentInfo().isEmpty());
    EXPECT_FALSE(QFile::exists(CustomViewController::cacheFilePath("get_school_advice_detail_77")));
}

// The description runs none of its own scripts, and the page grows to its content inside the scroll
// view. Would catch the server's text run with scripts on.
TEST_F(RegionAdviceDetailTest, DescriptionWithoutScriptsAsTallAsItIs)
{
    QVAdviceDetailViewController *page = open(
        advice("2026-04-30",
               QStringLiteral("<body style=\"margin:0\"><div id=\"d\" style=\"height:1500px\">长文</div>"
                              "<script>document.getElementById('d').textContent = 'ran';</script></body>")));
    // The first page of a test process starts the web engine, which takes long on a busy machine.
    ASSERT_TRUE(support::pumpUntil([&] { return page->contentWebView()->frame().height() > 1400; }, 30000))
        << "the description never grew to its content";
    EXPECT_NEAR(page->contentWebView()->frame().height(), 1500, 1);
    EXPECT_NEAR(page->contentScrollView()->contentSize().height(), 50 + 1500 + 44, 1);
    QString text;
    bool done = false;
    page->contentWebView()->evaluateJavaScript("document.getElementById('d').textContent",
                                               [&](const QVariant &v) {
                                                   text = v.toString();
                                                   done = true;
                                               });
    QINDRA_PUMP_UNTIL(done);
    EXPECT_EQ(text, QStringLiteral("长文"));
}

} // namespace
