#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"

namespace test {

// A fresh app home with a shown key window, for what presents itself over the key window (alerts,
// sheets, notices). A test may reset `window` to see how its views fare without one.
class KeyWindowFixture : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        window = std::make_unique<platform::ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        support::AppHomeFixture::TearDown();
    }
    std::unique_ptr<platform::ui::Window> window;
};

} // namespace test
