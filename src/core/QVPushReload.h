#pragma once

#include <functional>

#include <QStringList>

// An open list loads again when a push brings a record of its kind (the payload's module), so that what
// was just posted shows without a pull. The observer belongs to `owner`, a screen, whose teardown
// removes it with its other observers.
class QVPushReload
{
public:
    QVPushReload() = delete;

    static void observe(const void *owner, const QStringList &modules, std::function<void()> reload);
};
