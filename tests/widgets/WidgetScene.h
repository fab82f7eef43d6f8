#pragma once

#include <concepts>
#include <memory>
#include <ostream>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"

// The app's own images (":/images/...") live in the static app library and need registering once.
inline void initWidgetTestResources()
{
    Q_INIT_RESOURCE(resources);
}

// Rows of the case tables print by their name in test output.
using named_cases::PrintTo;

namespace widgets_test {

// A shown key window of the given size whose root screen's view holds the controls under test.
struct WidgetScene
{
    explicit WidgetScene(const QSizeF &size = QSizeF(375, 667))
    {
        initWidgetTestResources();
        window = std::make_unique<platform::ui::Window>(size);
        root = new platform::ui::ViewController;
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        support::pumpEvents();
    }

    platform::ui::View *view() const { return root->view(); }

    std::unique_ptr<platform::ui::Window> window;
    platform::ui::ViewController *root = nullptr;
};

} // namespace widgets_test
