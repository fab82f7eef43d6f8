#pragma once

#include <functional>

#include <QVariantMap>

#include "core/messages/QVParentsLookup.h"

namespace platform::ui {
class ViewController;
}

// Shows what a parents look-up came to: the alert when there is nobody, the one parent handed on at
// once, or an action sheet of the parents whose chosen one is handed on ("取消" hands on nothing).
namespace QVParentsChooser {
void present(platform::ui::ViewController *screen, const QVParentsLookup::Outcome &outcome,
             std::function<void(const QVariantMap &parent)> chosen);
} // namespace QVParentsChooser
