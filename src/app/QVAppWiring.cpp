#include "widgets/QVAppWiring.h"

#include <memory>

#include <QPointer>
#include <QWidget>

#include "core/HSProgressIndicator.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHUD.h"
#include "widgets/QVAppImages.h"

// Outside any namespace, as the resource system asks.
static void initAppResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {
// The REST client's indicator: a ProgressHUD over the client's view. The HUD deletes itself when hidden
// or with its host, so the link is weak.
class HUDIndicator : public HSProgressIndicator
{
public:
    explicit HUDIndicator(platform::ui::ProgressHUD *hud) : m_hud(hud) {}
    void hide() override
    {
        if (m_hud)
            m_hud->hide(true);
    }

private:
    QPointer<platform::ui::ProgressHUD> m_hud;
};

std::unique_ptr<HSProgressIndicator> makeIndicator(QObject *view, const QString &text)
{
    auto *host = qobject_cast<QWidget *>(view);
    if (!host)
        return nullptr;
    return std::make_unique<HUDIndicator>(platform::ui::ProgressHUD::showOn(host, text));
}

platform::ui::ImageView::CancelHandle loadPicture(const QUrl &url, std::function<void(const QImage &)> done)
{
    // Each load waits under an owner of its own, so cancelling it leaves other views' loads alone.
    auto owner = std::make_shared<char>(0);
    platform::ImageLoader &loader = platform::ImageLoader::shared();
    const QImage cached =
        loader.load(url, QImage(), owner.get(), [done, owner](const QImage &image) { done(image); });
    if (!cached.isNull()) {
        done(cached);
        return {};
    }
    return [owner] { platform::ImageLoader::shared().cancelAll(owner.get()); };
}
} // namespace

void QVAppWiring::install()
{
    initAppResources();
    QVAppImages::install();
    HSProgressIndicator::setFactory(&makeIndicator);
    platform::ui::ImageView::setUrlLoader(&loadPicture);
}
