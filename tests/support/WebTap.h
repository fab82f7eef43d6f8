#pragma once

#include <QTest>
#include <QVariantList>

#include "platform/ui/WebView.h"
#include "support/Pump.h"

namespace support {

// Taps the element with `id` in `view` as a finger would: a mouse click on the page's input widget at
// the element's centre. A click made by script carries no user gesture, and the engine then treats
// what it opens differently (going back skips the page that opened it), so screens are tested with this.
// False when the element's place could not be read.
inline bool tapElement(platform::ui::WebView *view, const QString &id)
{
    QVariantList centre;
    view->evaluateJavaScript(
        QStringLiteral("(() => { const r = document.getElementById('%1').getBoundingClientRect();"
                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
            .arg(id),
        [&](const QVariant &result) { centre = result.toList(); });
    if (!pumpUntil([&] { return centre.size() == 2; }, 10000) || !view->inputWidget())
        return false;
    const qreal zoom = view->zoomFactor();
    QTest::mouseClick(view->inputWidget(), Qt::LeftButton, {},
                      QPoint(int(centre[0].toDouble() * zoom), int(centre[1].toDouble() * zoom)));
    return true;
}

} // namespace support
