/*
 * Slides a date picker with a title bar up over a host view and passes its dates to the form's
 * callback. open() builds the parts through show(), lets the caller configure the picker and only
 * then listens to it; close() reports the date once more and slides the parts out. The parts are
 * held by guarded pointers, since the host may take them down first. The layer pointer doubles as
 * the open state.
 */
#include "widgets/QVTimeSheet.h"

#include <utility>

#include <QColor>

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

bool QVTimeSheet::open(View *host, const Configure &configure, SetDate setDate)
{
    if (isOpen() || !host)
        return false;
    m_host = host;
    // setDate must be callable, as both the picker's handler and close() call it without a check.
    m_setDate = std::move(setDate);
    m_parts = show(host, [this] { close(); });
    configure(*m_parts.picker);
    // Set after configure, so the first date put into the picker is not reported as a turn.
    m_parts.picker->setValueChangedHandler([this](const QDateTime &date) { m_setDate(date); });
    return true;
}

void QVTimeSheet::close()
{
    // The layer pointer is cleared below before the slide ends, so a second tap during the slide
    // stops here.
    if (!isOpen())
        return;
    // This also gives the form a date when the picker was never turned.
    if (m_parts.picker)
        m_setDate(m_parts.picker->date());
    if (m_host)
        hide(m_parts, m_host->bounds());
    // The picker stays reachable until it goes with the layer, as the sheet slides out.
    m_parts.layer.clear();
    m_parts.bar.clear();
}

QVTimeSheet::Parts QVTimeSheet::show(View *host, std::function<void()> close)
{
    const QRectF bounds = host->bounds();
    Parts parts;
    parts.layer = new View(bounds);
    parts.layer->setTag(kLayerTag);
    parts.layer->setBackgroundColor(Qt::transparent);
    // The button fills the layer and is added first, so the bar and the picker lie above it and
    // only taps beside them close the sheet.
    auto *closer = new Button(QRectF(QPointF(0, 0), bounds.size()));
    closer->setBackgroundColor(Qt::transparent);
    closer->addTarget(
        closer, [close = std::move(close)] { close(); }, Control::TouchUpInside);
    parts.layer->addSubview(closer);
    host->addSubview(parts.layer);

    // The bar starts just below the visible bounds with the picker under it, so both slide in as
    // one block.
    parts.bar = new View(QRectF(0, bounds.height(), bounds.width(), kBarHeight));
    parts.bar->setTag(kBarTag);
    parts.bar->setBackgroundColor(Qt::white);
    auto *title = new Label(QRectF(0, 0, bounds.width(), kBarHeight));
    title->setBackgroundColor(Qt::transparent);
    title->setText(QStringLiteral("选择时间"));
    title->setFont(Label::systemFont(15));
    title->setTextColor(QColor(Qt::darkGray));
    title->setTextAlignment(Qt::AlignCenter);
    parts.bar->addSubview(title);
    parts.bar->addSubview(QVUserToolView::createLineWithFrame(QRectF(0, 43.5, bounds.width(), 0.5)));
    parts.layer->addSubview(parts.bar);

    parts.picker = new DatePickerView(QRectF(0, bounds.height() + kBarHeight, bounds.width(), kPickerHeight));
    parts.picker->setBackgroundColor(Qt::white);
    parts.layer->addSubview(parts.picker);

    Animation::animate(kSeconds, [parts, bounds] {
        // In a host 667 high, top is 667 - 256 - 44 = 367: the bar spans 367 to 411 and the picker
        // 411 to 667.
        const qreal top = bounds.height() - kPickerHeight - kBarHeight;
        if (parts.bar)
            parts.bar->setFrame(QRectF(0, top, bounds.width(), kBarHeight));
        if (parts.picker)
            parts.picker->setFrame(QRectF(0, top + kBarHeight, bounds.width(), kPickerHeight));
        if (parts.layer)
            parts.layer->setBackgroundColor(QColor(0, 0, 0, 128));
    });
    return parts;
}

void QVTimeSheet::hide(const Parts &parts, const QRectF &bounds)
{
    Animation::animate(
        kSeconds,
        [parts, bounds] {
            if (parts.bar)
                parts.bar->setFrame(QRectF(0, bounds.height(), bounds.width(), kBarHeight));
            if (parts.picker)
                parts.picker->setFrame(
                    QRectF(0, bounds.height() + kBarHeight, bounds.width(), kPickerHeight));
            if (parts.layer)
                parts.layer->setBackgroundColor(Qt::transparent);
        },
        [layer = parts.layer](bool) {
            // The layer is deleted only after the slide, and the bar and the picker go with it. It
            // may be gone already if the host was destroyed meanwhile.
            if (layer)
                layer->deleteLater();
        });
}
