#include <QClipboard>
#include <QGuiApplication>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "platform/services/LocalShareKit.h"
#include "platform/services/ShareKit.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

using platform::LocalShareKit;
using platform::ShareContent;
using platform::ShareKit;
using platform::ShareResult;

namespace {

class LocalShareKitTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        kit.registerApp("0a1b2c3d4e5f");
        kit.registerConnector(ShareKit::kWeChatSession, {{ShareKit::kAppIdSetting, "wx0123456789abcdef"}});
        kit.registerConnector(ShareKit::kWeChatFavorite, {{ShareKit::kAppIdSetting, "wx0123456789abcdef"},
                                                          {ShareKit::kAppSecretSetting, "s"}});
        kit.registerConnector(ShareKit::kWeChatTimeline, {{ShareKit::kAppIdSetting, "wx0123456789abcdef"}});
        kit.registerConnector(ShareKit::kSinaWeibo, {{ShareKit::kAppKeySetting, "1234567890"}});
        kit.registerConnector(ShareKit::kSms);
        kit.registerConnector(ShareKit::kMail);
        kit.registerConnector(ShareKit::kCopy);
        kit.setUrlOpener([this](const QUrl &url) {
            opened << url;
            return openerAnswer;
        });
    }

    // Shares and waits for the completion; checks it did not run inside share().
    ShareResult share(const QString &connector, const ShareContent &content)
    {
        std::optional<ShareResult> result;
        kit.share(connector, content, [&](const ShareResult &r) { result = r; });
        EXPECT_FALSE(result) << "the completion ran inside share()";
        EXPECT_TRUE(support::pumpUntil([&] { return result.has_value(); }));
        return result.value_or(ShareResult::failure(ShareResult::CannotOpen, "no answer"));
    }

    LocalShareKit kit;
    QList<QUrl> opened;
    bool openerAnswer = true;
};

// Copy puts the text with the address on its own line on the clipboard (offscreen has one in the
// process), a picture alone goes as a picture, and empty content is refused instead of wiping the
// user's clipboard.
TEST_F(LocalShareKitTest, CopyFillsClipboard)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_TRUE(share(ShareKit::kCopy, {"期末考试安排", "Notice", "http://example.org/n/1", {}}).isSuccess());
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("期末考试安排\nhttp://example.org/n/1"));

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    EXPECT_TRUE(share(ShareKit::kCopy, {{}, {}, {}, picture}).isSuccess());
    EXPECT_FALSE(clipboard->image().isNull());

    clipboard->setText("kept");
    const ShareResult empty = share(ShareKit::kCopy, {});
    EXPECT_EQ(empty.error, ShareResult::NothingToShare);
    EXPECT_EQ(clipboard->text(), "kept");
    EXPECT_TRUE(opened.isEmpty());
}

// Mail and SMS open one link whose fields are percent-encoded, so '&', '=', '%', '?', '+', line
// breaks and Chinese text arrive unchanged in the mail or message app; an unencoded '&' would cut the
// subject short and a '+' would turn into a space.
TEST_F(LocalShareKitTest, MailAndSmsLinksCarryEncodedContent)
{
    const ShareContent content{
        QString::fromUtf8("第一行\n1+1 = 2"), "Report: A&B = 100% ?", "http://example.org/a?x=1&y=2", {}};
    ASSERT_TRUE(share(ShareKit::kMail, content).isSuccess());
    ASSERT_TRUE(share(ShareKit::kSms, content).isSuccess());
    ASSERT_EQ(opened.size(), 2);

    const QUrl mail = opened[0];
    EXPECT_EQ(mail.scheme(), "mailto");
    const QByteArray encoded = mail.toEncoded();
    EXPECT_TRUE(encoded.contains("subject=Report%3A%20A%26B%20%3D%20100%25%20%3F")) << encoded.toStdString();
    EXPECT_TRUE(encoded.contains("%0D%0A")) << "mail line breaks must be CR LF";
    const QUrlQuery mailQuery(mail);
    EXPECT_EQ(mailQuery.queryItemValue("subject", QUrl::FullyDecoded), content.title);
    EXPECT_EQ(mailQuery.queryItemValue("body", QUrl::FullyDecoded),
              QString::fromUtf8("第一行\r\n1+1 = 2\r\nhttp://example.org/a?x=1&y=2"));
    EXPECT_EQ(mailQuery.queryItems().size(), 2);

    const QUrl sms = opened[1];
    EXPECT_EQ(sms.scheme(), "sms");
    EXPECT_EQ(QUrlQuery(sms).queryItemValue("body", QUrl::FullyDecoded),
              QString::fromUtf8("第一行\n1+1 = 2\nhttp://example.org/a?x=1&y=2"));
}

// Connectors that cannot do the job say why: WeChat and Sina Weibo are not installed, an unknown or
// unregistered connector is named, empty content is refused, and a link nobody opens is a failure,
// not a success.
TEST_F(LocalShareKitTest, ConnectorsThatCannotShareReportWhy)
{
    struct Case
    {
        QString connector;
        ShareContent content;
        bool openerAnswer;
        ShareResult::Error error;
        QString textFragment;
    };
    const ShareContent text{"hello", "title", {}, {}};
    const QList<Case> cases = {
        {ShareKit::kWeChatSession, text, true, ShareResult::NotInstalled, "WeChat"},
        {ShareKit::kWeChatFavorite, text, true, ShareResult::NotInstalled, "WeChat"},
        {ShareKit::kWeChatTimeline, text, true, ShareResult::NotInstalled, "WeChat"},
        {ShareKit::kSinaWeibo, text, true, ShareResult::NotInstalled, "Sina Weibo"},
        {"qq", text, true, ShareResult::UnknownConnector, "qq"},
        {ShareKit::kMail, {{}, "only a title", {}, {}}, false, ShareResult::CannotOpen, "mailto"},
        {ShareKit::kSms, {}, true, ShareResult::NothingToShare, "nothing"},
    };
    for (const Case &c : cases) {
        openerAnswer = c.openerAnswer;
        const ShareResult result = share(c.connector, c.content);
        EXPECT_EQ(result.error, c.error) << c.connector.toStdString();
        EXPECT_TRUE(result.errorText.contains(c.textFragment)) << result.errorText.toStdString();
    }

    LocalShareKit bare;
    std::optional<ShareResult> result;
    bare.share(ShareKit::kCopy, text, [&](const ShareResult &r) { result = r; });
    QINDRA_PUMP_UNTIL(result);
    EXPECT_EQ(result->error, ShareResult::UnknownConnector) << "copy was never registered on this kit";
    EXPECT_FALSE(bare.registerConnector("facebook"));
    EXPECT_EQ(kit.connectorNames(), (QStringList{"wechat_session", "wechat_favorite", "wechat_timeline",
                                                 "sina_weibo", "sms", "mail", "copy"}));
}

// Sina Weibo's authorisation answers, later and never inside the call, that its app is not installed;
// a connector that needs none or was never registered says so. Would catch an authorisation that
// claims success on a machine without the app, which would send the share nowhere.
TEST_F(LocalShareKitTest, AuthorisationAnswersLaterAndNeverSucceeds)
{
    const auto authorize = [&](const QString &connector) {
        std::optional<ShareResult> result;
        kit.authorize(connector, [&](const ShareResult &r) { result = r; });
        EXPECT_FALSE(result) << "the completion ran inside authorize()";
        EXPECT_TRUE(support::pumpUntil([&] { return result.has_value(); }));
        return result.value_or(ShareResult::success());
    };
    EXPECT_EQ(authorize(ShareKit::kSinaWeibo).error, ShareResult::NotInstalled);
    EXPECT_EQ(authorize(ShareKit::kWeChatTimeline).error, ShareResult::CannotOpen);
    EXPECT_EQ(authorize("qq").error, ShareResult::UnknownConnector);
}

// Addresses coming back from a share target are recognised by the scheme of a registered connector
// only; anything else is left to the caller.
TEST_F(LocalShareKitTest, CallbackAddresses)
{
    EXPECT_TRUE(kit.handleOpenUrl(QUrl("wx0123456789abcdef://platformId=wechat")));
    EXPECT_TRUE(kit.handleOpenUrl(QUrl("wb1234567890://response?id=1"), "com.sina.weibo"));
    EXPECT_FALSE(kit.handleOpenUrl(QUrl("wxffffffffffffffff://platformId=wechat")));
    EXPECT_FALSE(kit.handleOpenUrl(QUrl("http://example.org/")));
    EXPECT_FALSE(kit.handleOpenUrl(QUrl()));
    EXPECT_FALSE(LocalShareKit().handleOpenUrl(QUrl("wx0123456789abcdef://x")));
}

} // namespace
