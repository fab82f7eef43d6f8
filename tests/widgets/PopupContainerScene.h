#pragma once

#include <memory>

#include <QPointer>

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace test {

// A shown key window of a given screen size whose root screen can carry buttons that count their
// presses, so a test can tell whether a touch reached the screen below a pop-up.
struct PopupContainerScene
{
    explicit PopupContainerScene(const QSizeF &screen = QSizeF(375, 667))
    {
        window = std::make_unique<platform::ui::Window>(screen);
        root = new platform::ui::ViewController;
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }

    qreal width() const { return window->screenSize().width(); }
    qreal height() const { return window->screenSize().height(); }

    // A button on the root screen; each TouchUpInside counts in `screenPresses`.
    platform::ui::Button *screenButton(const QRectF &frame)
    {
        auto *button = new platform::ui::Button(frame);
        button->setTitle(QStringLiteral("按钮"));
        button->addTarget(
            nullptr, [this] { ++screenPresses; }, platform::ui::Button::TouchUpInside);
        root->view()->addSubview(button);
        return button;
    }

    // Taps or drags at window points, delivered to whatever lies on top there. A drag is slow and held
    // before its release, so a wheel under it settles where the finger left it instead of flicking on.
    //
    // Points must be whole: when a press travels up to a parent, Qt rounds its global position, and the
    // gesture dispatcher then takes it for a second press and cancels the recognisers of the first.
    void tap(const QPointF &point)
    {
        expectWhole(point);
        testing_ui::Finger(window.get()).tap(point);
    }
    void drag(const QPointF &from, const QPointF &to)
    {
        expectWhole(from);
        expectWhole(to);
        testing_ui::Finger(window.get()).drag(from, to, 10, 300);
    }
    static void expectWhole(const QPointF &point)
    {
        EXPECT_EQ(point, QPointF(point.toPoint())) << "tap at whole points";
    }
    // A window point at the centre of `widget`.
    QPointF centerOf(const QWidget *widget) const
    {
        return QPointF(widget->mapTo(window.get(), widget->rect().center()));
    }

    // Overlays of a kind now in the window (deleted ones excluded).
    template <typename T> int count() const
    {
        int found = 0;
        for (QWidget *overlay : window->overlays())
            if (qobject_cast<T *>(overlay) && overlay->isVisible())
                ++found;
        return found;
    }

    std::unique_ptr<platform::ui::Window> window;
    platform::ui::ViewController *root = nullptr;
    int screenPresses = 0;
};

} // namespace test
