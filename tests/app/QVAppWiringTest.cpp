#include <memory>

#include <QBuffer>
#include <QPointer>

#include <gtest/gtest.h>

#include "core/HSProgressIndicator.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHUD.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"
#include "widgets/QVAppImages.h"
#include "widgets/WidgetsTestSupport.h"

using platform::ui::Button;
using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::ProgressHUD;
using platform::ui::View;
using support::TestHttpServer;
using support::TestResponse;
using widgets_test::WidgetsFixture;

namespace {

class QVAppWiringTest : public WidgetsFixture
{
};

// Every image the frame names is there: the tab images in both states, the back arrow and the plates
// of the titled bar button. A missing one shows as an empty tab or an invisible back button.
TEST_F(QVAppWiringTest, FrameImagesAreFound)
{
    const QStringList names = {
        QStringLiteral("tab_item_1"),     QStringLiteral("tab_item_1_s"),    QStringLiteral("tab_item_2"),
        QStringLiteral("tab_item_2_s"),   QStringLiteral("tab_item_3"),      QStringLiteral("tab_item_3_s"),
        QStringLiteral("tab_item_4"),     QStringLiteral("tab_item_4_s"),    QStringLiteral("app_back_h"),
        QStringLiteral("NaviBtn_Normal"), QStringLiteral("NaviBtn_Normal_H")};
    for (const QString &name : names)
        EXPECT_FALSE(Image::named(name).isNull()) << name.toStdString();
    EXPECT_EQ(Image::pointSize(Image::named(QStringLiteral("app_back_h"))), QSizeF(22, 22));
    EXPECT_EQ(Image::pointSize(Image::named(QStringLiteral("tab_item_1"))), QSizeF(24, 24));
    // Own drawings in the resources still load through the app's provider.
    EXPECT_FALSE(Image::named(QStringLiteral("gallery_sample")).isNull());
    EXPECT_TRUE(Image::named(QStringLiteral("no_such_image")).isNull());
}

// Each glyph of the table is one the icon font has: a wrong code point draws nothing.
TEST_F(QVAppWiringTest, EveryTableGlyphDraws)
{
    for (const QVAppImages::Glyph &glyph : QVAppImages::glyphs()) {
        const QImage image = QVAppImages::imageNamed(QString::fromLatin1(glyph.name));
        ASSERT_FALSE(image.isNull()) << glyph.name;
        // Some pixels are drawn in the glyph's colour.
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = qAlpha(image.pixel(x, y)) > 128;
        EXPECT_TRUE(inked) << glyph.name;
    }
}

// The REST client's indicator is a ProgressHUD over the client's view with the client's text, gone
// when the client takes it down; an object that is no view gets none.
TEST_F(QVAppWiringTest, ClientIndicatorIsAProgressHUDOnTheView)
{
    showWindow();
    View host(QRectF(0, 0, 375, 667), window.get());
    host.show();
    std::unique_ptr<HSProgressIndicator> indicator =
        HSProgressIndicator::create(&host, QStringLiteral("提交..."));
    ASSERT_NE(indicator, nullptr);
    ASSERT_EQ(ProgressHUD::hudsOn(&host).size(), 1);
    EXPECT_EQ(ProgressHUD::hudsOn(&host).first()->text(), QStringLiteral("提交..."));
    indicator->hide();
    EXPECT_TRUE(ProgressHUD::hudsOn(&host).isEmpty());
    support::pumpEvents();
    indicator.reset();

    QObject notAView;
    EXPECT_EQ(HSProgressIndicator::create(&notAView, QStringLiteral("加载...")), nullptr);
}

// Pictures by address reach image views and buttons through the shared image loader: loaded once from
// the server, then from its cache at once; a view that goes while its picture loads is simply left out.
TEST_F(QVAppWiringTest, PicturesByAddressComeThroughTheImageLoader)
{
    TestHttpServer server;
    ASSERT_TRUE(server.isListening());
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    TestResponse response = TestResponse::text(png, 200, "image/png");
    server.setResponse(QStringLiteral("/file/avatar.png"), response);
    server.setResponse(QStringLiteral("/file/slow.png"), response.held());
    const QUrl url(server.address() + QStringLiteral("/file/avatar.png"));

    ImageView view(QRectF(0, 0, 40, 40));
    view.setImageWithUrl(url);
    QINDRA_PUMP_UNTIL(!view.image().isNull());
    EXPECT_EQ(view.image().size(), QSize(12, 8));

    Button button(QRectF(0, 0, 40, 40));
    button.setImageWithUrl(url, Button::StateNormal);
    EXPECT_FALSE(button.image(Button::StateNormal).isNull());
    EXPECT_EQ(server.requestsTo(QStringLiteral("/file/avatar.png")).size(), 1);

    auto gone = std::make_unique<ImageView>(QRectF(0, 0, 40, 40));
    gone->setImageWithUrl(QUrl(server.address() + QStringLiteral("/file/slow.png")));
    QINDRA_PUMP_UNTIL(server.heldCount() == 1);
    gone.reset();
    server.releaseHeld();
    support::pumpEvents();
    platform::ImageLoader::shared().clearMemory();
}

} // namespace
