#pragma once

#include <functional>

#include <QPointer>

#include "platform/ui/ViewController.h"

namespace platform::ui {
class PhotoBrowser;
} // namespace platform::ui

// The photo browser as a screen of its own: it fills the window, and a tap, Escape or a vertical swipe
// closes the presentation it sits in. The opener fills the browser in `configure` when the view loads.
class QVPhotoBrowserScreen : public platform::ui::ViewController
{
    Q_OBJECT

public:
    explicit QVPhotoBrowserScreen(std::function<void(platform::ui::PhotoBrowser *)> configure,
                                  QObject *parent = nullptr);
    ~QVPhotoBrowserScreen() override;

    // None before the view has loaded.
    platform::ui::PhotoBrowser *photoBrowser() const;

    // Makes the browser load pictures by address through the app's image loader.
    static void useAppImageLoader(platform::ui::PhotoBrowser *browser);

protected:
    void loadView() override;

private:
    std::function<void(platform::ui::PhotoBrowser *)> m_configure;
    QPointer<platform::ui::PhotoBrowser> m_browser;
};
