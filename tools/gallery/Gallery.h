#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/net/ImageLoader.h"
#include "platform/ui/View.h"

// The gallery's entries: each builds one full screen of a given size. Any .cpp file of the gallery adds
// its own with GALLERY_ENTRY, so a new subsystem brings a file and touches nothing else.
namespace gallery {

using Factory = std::function<std::unique_ptr<QWidget>(const QSize &screen)>;

class Registry
{
public:
    static Registry &instance()
    {
        static Registry registry;
        return registry;
    }

    // False (and nothing changes) when the name is empty or taken.
    bool add(const QString &name, Factory factory)
    {
        if (name.isEmpty() || !factory || m_factories.count(name) > 0)
            return false;
        m_factories.emplace(name, std::move(factory));
        return true;
    }

    QStringList names() const
    {
        QStringList list;
        for (const auto &[name, factory] : m_factories)
            list << name;
        return list;
    }

    bool contains(const QString &name) const { return m_factories.count(name) > 0; }

    std::unique_ptr<QWidget> create(const QString &name, const QSize &screen) const
    {
        const auto found = m_factories.find(name);
        return found == m_factories.end() ? nullptr : found->second(screen);
    }

    // The longest an entry waits for its pictures: well above what the server in this process takes, well
    // under a load's own deadline.
    static constexpr qint64 kPicturesLimitMSecs = 10'000;

    // Builds the entry at the screen's size, shows it (offscreen when headless) and lets queued layout,
    // painting and the loads of its pictures run. Null for an unknown name.
    std::unique_ptr<QWidget> show(const QString &name, const QSize &screen) const
    {
        std::unique_ptr<QWidget> widget = create(name, screen);
        if (!widget)
            return nullptr;
        platform::ui::setFrameOf(widget.get(), QRectF(QPointF(0, 0), QSizeF(screen)));
        // Showing a window focuses its first field; a screen shows a cursor only where it asked for one.
        const bool focusAsked = widget->focusWidget() != nullptr;
        widget->show();
        const auto settleRound = [&] {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
            if (!focusAsked && widget->focusWidget())
                widget->focusWidget()->clearFocus();
        };
        for (int round = 0; round < 5; ++round)
            settleRound();
        waitForPictures(name, screen, settleRound);
        return widget;
    }

    // The shown entry grabbed; a null image for an unknown name.
    QImage render(const QString &name, const QSize &screen) const
    {
        const std::unique_ptr<QWidget> widget = show(name, screen);
        return widget ? widget->grab().toImage() : QImage();
    }

private:
    // A screen is shown as it looks once its pictures have come (or failed), never half-loaded: the
    // loader's memory cache would otherwise fill them in at the second size only. A picture that lands
    // may ask for another (a photo, then its large variant), so the loader must stay quiet for a few
    // rounds.
    static void waitForPictures(const QString &name, const QSize &screen,
                                const std::function<void()> &settleRound)
    {
        const platform::ImageLoader &loader = platform::ImageLoader::shared();
        QElapsedTimer timer;
        timer.start();
        int quietRounds = 0;
        while (quietRounds < 3 && timer.elapsed() < kPicturesLimitMSecs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
            settleRound();
            quietRounds = loader.loadsInFlight() == 0 ? quietRounds + 1 : 0;
        }
        if (quietRounds < 3)
            std::fprintf(stderr, "gallery: %s %dx%d still loads %lld picture(s) after %lld ms\n",
                         qPrintable(name), screen.width(), screen.height(),
                         static_cast<long long>(loader.loadsInFlight()),
                         static_cast<long long>(timer.elapsed()));
    }

    std::map<QString, Factory> m_factories;
};

} // namespace gallery

#define GALLERY_CONCAT_INNER(a, b) a##b
#define GALLERY_CONCAT(a, b) GALLERY_CONCAT_INNER(a, b)
// GALLERY_ENTRY("name", [](const QSize &screen) -> std::unique_ptr<QWidget> { ... });
#define GALLERY_ENTRY(name, ...)                                                                             \
    static const bool GALLERY_CONCAT(galleryEntry_, __COUNTER__) =                                           \
        ::gallery::Registry::instance().add(QStringLiteral(name), __VA_ARGS__)
