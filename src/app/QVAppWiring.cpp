#include "app/QVAppWiring.h"

#include <memory>

#include "app/QVWidgetAppInterface.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "widgets/QVAppImages.h"

// Outside any namespace, as the resource system asks.
static void initAppResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {
platform::ui::ImageView::CancelHandle loadPicture(const QUrl &url, const QSize &cover,
                                                  std::function<void(const QImage &)> done)
{
    // Each load waits under an owner of its own, so cancelling it leaves other views' loads alone.
    auto owner = std::make_shared<char>(0);
    platform::ImageLoader &loader = platform::ImageLoader::shared();
    const QImage cached = loader.load(
        url, QImage(), owner.get(), [done, owner](const QImage &image) { done(image); }, cover);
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
    QVAppInterface::install(&QVWidgetAppInterface::shared());
    platform::ui::ImageView::setSizedUrlLoader(&loadPicture);
}
