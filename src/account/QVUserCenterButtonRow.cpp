/*
 * Shares a row's width equally among its buttons. setButtons replaces the whole set and lays it
 * out, and layoutSubviews works from buttons(), which skips those destroyed elsewhere, so the
 * remaining ones fill the row.
 */
#include "account/QVUserCenterButtonRow.h"

#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using platform::ui::Button;
using platform::ui::Control;
using platform::ui::Image;

namespace {
// The line between two buttons: short, centred on the row's height.
constexpr qreal kButtonRowLineHeight = 24;
} // namespace

QVUserCenterButtonRow::QVUserCenterButtonRow(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(Qt::transparent);
    m_separator = QVUserToolView::createLine216WithFrame(QRectF(0, 0, 0.5, kButtonRowLineHeight));
    addSubview(m_separator);
}

void QVUserCenterButtonRow::setButtons(const QStringList &titles, const QStringList &imageNames,
                                       const std::function<void(int tag)> &pressed)
{
    for (const QPointer<Button> &button : std::as_const(m_buttons))
        if (button)
            button->removeFromSuperview();
    m_buttons.clear();
    for (int index = 0; index < titles.size(); ++index) {
        auto *button = new Button(QRectF());
        button->setTitle(titles.at(index));
        button->setTitleColor(QVLook::titleTextColor());
        button->titleLabel()->setFont(QVLook::bodyFont());
        // value() gives an empty name when there are fewer images than titles, instead of reading
        // past the list.
        button->setImage(Image::named(imageNames.value(index)));
        button->setTag(index);
        button->addTarget(
            this,
            [pressed, index] {
                if (pressed)
                    pressed(index);
            },
            Control::TouchUpInside);
        // Each button goes below the separator, so the line stays visible over their shared edge.
        insertSubviewBelowSubview(button, m_separator);
        m_buttons.append(button);
    }
    // The buttons were made with empty frames and get their size here.
    layoutSubviews();
}

QList<Button *> QVUserCenterButtonRow::buttons() const
{
    QList<Button *> list;
    for (const QPointer<Button> &button : m_buttons)
        if (button)
            list.append(button);
    return list;
}

void QVUserCenterButtonRow::layoutSubviews()
{
    const QList<Button *> shown = buttons();
    // An empty row keeps the full width as its part, which avoids a division by zero. Two buttons
    // in a width of 375 get 187.5 each, and the line stands at 187.
    const qreal part = shown.isEmpty() ? width() : width() / qreal(shown.size());
    for (int index = 0; index < shown.size(); ++index)
        shown.at(index)->setFrame(QRectF(index * part, 0, part, height()));
    // With fewer than two buttons there is nothing to divide, so the line is hidden.
    m_separator->setHidden(shown.size() < 2);
    // On a whole point: a half-point line starting between pixels would not be drawn at all.
    m_separator->setFrame(
        QRectF(std::floor(part), (height() - kButtonRowLineHeight) / 2, 0.5, kButtonRowLineHeight));
}
