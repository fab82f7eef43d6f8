#include <functional>

#include <QImage>

#include <gtest/gtest.h>

#include "core/region/QVDetailAnswer.h"
#include "core/region/QVDetailShareItem.h"
#include "platform/services/ShareKit.h"
#include "support/CasePrinters.h"

namespace {

using platform::ShareContent;
using scenario_cases::PrintTo;

const QString kPromotion = QString::fromUtf16(QVDetailShareItem::kPromotionText);

QImage picture()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(32, 194, 219));
    return image;
}

struct ItemCase
{
    const char *scenario;
    std::function<ShareContent()> make;
    QString text;
    QString title;
    QString url;
    ShareContent::MediaKind kind;
};

class DetailShareItemTest : public ::testing::TestWithParam<ItemCase>
{
};

// What each page shares: the detail page always the app's install page with the promotion; the web
// page its own address with the record's summary (the promotion when it has none); the activity its
// link with its summary. Every item carries the text as its description, an empty default content and
// the picture as JPEG. Would catch the detail page sharing the record, or an empty text where the
// promotion belongs.
TEST_P(DetailShareItemTest, CarriesThePagesFields)
{
    const ItemCase &c = GetParam();
    const ShareContent item = c.make();
    EXPECT_EQ(item.text, c.text);
    EXPECT_EQ(item.description, c.text);
    EXPECT_EQ(item.defaultContent, QString());
    EXPECT_EQ(item.title, c.title);
    EXPECT_EQ(item.url, c.url);
    EXPECT_EQ(item.mediaKind, c.kind);
    ASSERT_TRUE(item.jpeg.startsWith("\xFF\xD8")) << "not a JPEG";
    EXPECT_FALSE(QImage::fromData(item.jpeg, "JPEG").isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, DetailShareItemTest,
    ::testing::Values(
        ItemCase{"news detail",
                 [] {
                     return QVDetailShareItem::newsDetailItem("http://h/e/education/1176/install.html",
                                                              picture());
                 },
                 kPromotion, QString::fromUtf16(QVDetailShareItem::kAppTitle),
                 "http://h/e/education/1176/install.html", ShareContent::MediaKind::App},
        ItemCase{"news page with summary",
                 [] {
                     return QVDetailShareItem::newsWebItem(
                         {{"title", "会议"}, {"descriptionSummary", "摘要"}},
                         "http://h/e/file/news.html?id=1", picture());
                 },
                 "摘要", "会议", "http://h/e/file/news.html?id=1", ShareContent::MediaKind::NewsLink},
        ItemCase{"news page without summary",
                 [] {
                     return QVDetailShareItem::newsWebItem({{"title", "会议"}}, "http://p", picture());
                 },
                 kPromotion, "会议", "http://p", ShareContent::MediaKind::NewsLink},
        ItemCase{"activity",
                 [] {
                     return QVDetailShareItem::activityItem({{"title", "阅读月"}, {"summary", 42}},
                                                            "http://a", picture());
                 },
                 "42", "阅读月", "http://a", ShareContent::MediaKind::NewsLink}));

// Indexes 0 to 2 share to WeChat friends, WeChat moments and Sina Weibo; nothing else shares.
TEST(DetailShareConnectorTest, IndexesMapToTheThreeTargets)
{
    EXPECT_EQ(QVDetailShareItem::connectorAt(0), platform::ShareKit::kWeChatSession);
    EXPECT_EQ(QVDetailShareItem::connectorAt(1), platform::ShareKit::kWeChatTimeline);
    EXPECT_EQ(QVDetailShareItem::connectorAt(2), platform::ShareKit::kSinaWeibo);
    EXPECT_TRUE(QVDetailShareItem::connectorAt(3).isEmpty());
    EXPECT_TRUE(QVDetailShareItem::connectorAt(-1).isEmpty());
}

struct AnswerCase
{
    const char *scenario;
    QVariant answer;
    bool stored;  // read as a favourite state
    bool success; // read as a change's answer
};

class DetailAnswerTest : public ::testing::TestWithParam<AnswerCase>
{
};

// The favourite state is on for true, a non-zero number or "true"/"1" text, and off for anything
// else, a list or a record included; a change counts as done only when the answer says success.
// Would catch a record answer read as stored, or a refusal, a list or garbage shown as success.
TEST_P(DetailAnswerTest, ReadsStateAndSuccess)
{
    const AnswerCase &c = GetParam();
    EXPECT_EQ(QVDetailAnswer::storedState(c.answer), c.stored);
    EXPECT_EQ(QVDetailAnswer::saysSuccess(c.answer), c.success);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DetailAnswerTest,
    ::testing::Values(
        AnswerCase{"true", true, true, false}, AnswerCase{"false", false, false, false},
        AnswerCase{"one", 1, true, false}, AnswerCase{"zero", 0.0, false, false},
        AnswerCase{"text true", "true", true, false}, AnswerCase{"text TRUE", " TRUE ", true, false},
        AnswerCase{"text one", "1", true, false}, AnswerCase{"text false", "false", false, false},
        AnswerCase{"garbage text", "<html>", false, false}, AnswerCase{"none", QVariant(), false, false},
        AnswerCase{"list", QVariantList{true}, false, false},
        AnswerCase{"record saying success", QVariantMap{{"success", true}}, false, true},
        AnswerCase{"refusal", QVariantMap{{"success", false}, {"message", "no"}}, false, false},
        AnswerCase{"record without success", QVariantMap{{"id", 1}}, false, false}));

} // namespace
