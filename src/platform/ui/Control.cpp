/*
 * Turns left-button presses into tracked touches and runs the actions registered for the resulting
 * events. press() opens a touch, moves update the highlight, and a release or cancelTracking()
 * closes it; each step changes the flags before it calls hooks, listeners or actions, so these see
 * the new state. Actions may delete the control, so code that runs after sending them must not
 * touch members without checking that it still exists.
 */
#include "platform/ui/Control.h"

#include <QEvent>
#include <QMouseEvent>

namespace platform::ui {

Control::Control(QWidget *parent) : Control(QRectF(), parent) {}

Control::Control(const QRectF &frame, QWidget *parent) : View(frame, parent) {}

Control::~Control() = default;

void Control::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    // Set before the calls below, so that state() already gives the new value. The subclass hook
    // runs before outside listeners hear of the change.
    m_selected = selected;
    stateDidChange();
    update();
    Q_EMIT stateChanged();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    stateDidChange();
    update();
    Q_EMIT stateChanged();
}

Control::State Control::state() const
{
    State state = StateNormal;
    if (m_highlighted)
        state |= StateHighlighted;
    if (!isEnabled())
        state |= StateDisabled;
    if (m_selected)
        state |= StateSelected;
    return state;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment)
{
    // Alignment is not part of state(), so the hook and a repaint follow but no stateChanged().
    m_horizontalAlignment = alignment;
    stateDidChange();
    update();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment)
{
    m_verticalAlignment = alignment;
    stateDidChange();
    update();
}

Control::ActionId Control::addAction(QObject *owner, Action action, ControlEvents events)
{
    // Ids start at 1, so 0 can only mean that nothing was registered.
    if (!action || !events)
        return 0;
    const ActionId id = m_nextActionId++;
    // The owned flag is kept apart because a QPointer turns null when its object dies; without it,
    // an entry whose owner died would look like one that never had an owner.
    m_actions.push_back(Entry{id, owner != nullptr, QPointer<QObject>(owner), events, std::move(action)});
    return id;
}

void Control::removeTarget(QObject *owner, ControlEvents events)
{
    for (auto it = m_actions.begin(); it != m_actions.end();) {
        if ((!owner || it->owner == owner) && (it->events & events)) {
            // Only the given events are taken away: an entry for TouchDown and TouchUpInside
            // (0x41) that loses TouchDown keeps 0x40, and it is erased once nothing is left.
            it->events &= ~events;
            if (!it->events) {
                it = m_actions.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void Control::removeAction(ActionId id)
{
    std::erase_if(m_actions, [id](const Entry &entry) { return entry.id == id; });
}

int Control::actionCount(ControlEvents events) const
{
    int count = 0;
    // Entries of dead owners stay in the list until the next sendActions(), so they are skipped
    // here.
    for (const Entry &entry : m_actions)
        count += (entry.events & events) && (!entry.owned || entry.owner) ? 1 : 0;
    return count;
}

void Control::sendActions(ControlEvents events)
{
    // Actions of owners that died are dropped; the list may change while actions run (an action may
    // remove or add actions, or delete the control), so it runs over a copy.
    std::erase_if(m_actions, [](const Entry &entry) { return entry.owned && !entry.owner; });
    // An action added during the run is not in this copy and waits for the next send. The
    // functions are copied too, so values that a callable changes in itself do not last to the
    // next send.
    std::vector<Entry> due;
    for (const Entry &entry : m_actions)
        if (entry.events & events)
            due.push_back(entry);
    QPointer<Control> self(this);
    for (const Entry &entry : due) {
        if (!self)
            return;
        // The owner was alive when the copy was made, but an earlier action may have deleted it.
        if (entry.owned && !entry.owner)
            continue;
        // Skip an action that an earlier one removed.
        const bool stillThere = std::any_of(m_actions.begin(), m_actions.end(), [&](const Entry &e) {
            return e.id == entry.id && (e.events & events);
        });
        if (stillThere)
            entry.action(this);
    }
}

bool Control::isPointInside(const QPointF &point) const
{
    return QRectF(rect()).contains(point);
}

bool Control::beginTracking(const QPointF &)
{
    return true;
}

void Control::continueTracking(const QPointF &) {}

void Control::endTracking(const QPointF &, bool) {}

void Control::press(const QPointF &point)
{
    // A press during a touch is ignored, so TouchDown is not sent twice for one touch. A refusal
    // by beginTracking() leaves all state as it was.
    if (m_tracking || !isEnabled() || !isUserInteractionEnabled())
        return;
    if (!beginTracking(point))
        return;
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    sendActions(TouchDown);
}

void Control::cancelTracking()
{
    if (!m_tracking)
        return;
    // Cleared first, so a nested cancelTracking() from a listener or hook returns at once and
    // TouchCancel goes out once.
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    trackingCancelled();
    sendActions(TouchCancel);
}

void Control::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Accepted before press() decides, so a press that beginTracking() refuses does not travel on
    // to the parent widget.
    event->accept();
    press(event->position());
}

void Control::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a quick double click arrives as this event; it is a press like any other.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    press(event->position());
}

void Control::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking) {
        event->ignore();
        return;
    }
    event->accept();
    // Leaving the control only drops the highlight; the touch goes on, and moving back inside
    // highlights it again.
    m_touchInside = isPointInside(event->position());
    setHighlighted(m_touchInside);
    continueTracking(event->position());
}

void Control::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracking || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Taken from the release point itself, since the last move may have been elsewhere.
    const bool inside = isPointInside(event->position());
    m_tracking = false;
    m_touchInside = false;
    QPointer<Control> self(this);
    setHighlighted(false);
    endTracking(event->position(), inside);
    // endTracking() is open to subclasses and may lead to the control's deletion, hence the check
    // before the actions are sent.
    if (self)
        sendActions(inside ? TouchUpInside : TouchUpOutside);
}

void Control::changeEvent(QEvent *event)
{
    View::changeEvent(event);
    // The enabled flag has already changed when this event arrives. Disabling ends a running touch
    // first, so TouchCancel goes out before the hook and the signal report the new state.
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled())
            cancelTracking();
        stateDidChange();
        update();
        Q_EMIT stateChanged();
    }
}

} // namespace platform::ui
