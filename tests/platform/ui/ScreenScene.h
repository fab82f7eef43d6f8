#pragma once

#include <memory>

#include <QMap>
#include <QPointer>
#include <QStringList>

#include "ProbeController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace test {

// A shown key window whose root is a navigation controller with the probe "A" at its root. Probes
// made through the scene log into `log` and can be found again by name.
struct ScreenScene
{
    ScreenScene()
    {
        window = std::make_unique<platform::ui::Window>();
        nav = new platform::ui::NavigationController(make(QStringLiteral("A")));
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }

    // Ownership passes to whatever container the probe is given to.
    ProbeController *make(const QString &name)
    {
        auto *probe = new ProbeController(name, &log);
        probes.insert(name, probe);
        return probe;
    }
    platform::ui::ViewController *at(const QString &name) const { return probes.value(name); }

    QStringList log;
    QMap<QString, QPointer<platform::ui::ViewController>> probes;
    std::unique_ptr<platform::ui::Window> window;
    platform::ui::NavigationController *nav = nullptr;
};

} // namespace test
