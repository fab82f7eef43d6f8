#pragma once

#include <functional>
#include <type_traits>
#include <vector>

#include <QPointer>

#include "platform/ui/View.h"

namespace platform::ui {

// The base of controls: the enabled / selected / highlighted state, content alignment, and target–action.
// An action is a function registered for some control events; `owner` (optional) ties its life to an
// object, so a screen's actions stop when the screen dies. Touch tracking turns presses into the touch
// events: TouchDown on press, highlighted while the finger is inside, TouchUpInside on a release inside
// (TouchUpOutside otherwise), TouchCancel when a gesture takes the touch over.
class Control : public View
{
    Q_OBJECT

public:
    enum StateFlag {
        StateNormal = 0,
        StateHighlighted = 1 << 0,
        StateDisabled = 1 << 1,
        StateSelected = 1 << 2,
    };
    Q_DECLARE_FLAGS(State, StateFlag)

    enum ControlEvent {
        TouchDown = 1 << 0,
        TouchUpInside = 1 << 6,
        TouchUpOutside = 1 << 7,
        TouchCancel = 1 << 8,
        ValueChanged = 1 << 12,
        EditingDidBegin = 1 << 16,
        EditingChanged = 1 << 17,
        EditingDidEnd = 1 << 18,
        EditingDidEndOnExit = 1 << 19,
        AllTouchEvents = 0x0fff,
        AllEditingEvents = 0x000f0000,
        AllEvents = 0x7fffffff,
    };
    Q_DECLARE_FLAGS(ControlEvents, ControlEvent)

    enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
    enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

    using Action = std::function<void(Control *)>;
    using ActionId = quint64;

    explicit Control(QWidget *parent = nullptr);
    explicit Control(const QRectF &frame, QWidget *parent = nullptr);
    ~Control() override;

    // Enabled is the widget's own enabled flag (QWidget::setEnabled); a disabled control ignores touches.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    State state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return m_verticalAlignment; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    // Registers `action` for `events`. The action may take the control (or the subclass, see addTargetAs)
    // or nothing. Actions run in the order they were added.
    template <typename F> ActionId addTarget(QObject *owner, F &&action, ControlEvents events)
    {
        return addTargetAs<Control>(owner, std::forward<F>(action), events);
    }
    // Removes the actions of `owner` for `events`; with no owner, every action for those events.
    void removeTarget(QObject *owner, ControlEvents events = AllEvents);
    void removeAction(ActionId id);
    int actionCount(ControlEvents events = AllEvents) const;
    // Runs the actions registered for any of `events`, as a touch would.
    void sendActions(ControlEvents events);

    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }
    // Ends the current touch without an up event: unhighlights and sends TouchCancel.
    void cancelTracking();

Q_SIGNALS:
    void stateChanged();

protected:
    template <typename Sender, typename F>
    ActionId addTargetAs(QObject *owner, F &&action, ControlEvents events)
    {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_invocable_v<Fn &, Sender *>) {
            return addAction(
                owner,
                [fn = Fn(std::forward<F>(action))](Control *sender) mutable {
                    fn(static_cast<Sender *>(sender));
                },
                events);
        } else {
            static_assert(std::is_invocable_v<Fn &>, "an action takes the control or nothing");
            return addAction(
                owner, [fn = Fn(std::forward<F>(action))](Control *) mutable { fn(); }, events);
        }
    }

    // Called whenever the enabled, selected or highlighted state changed.
    virtual void stateDidChange() {}
    // Tracking hooks, in the control's points. beginTracking may refuse the touch.
    virtual bool beginTracking(const QPointF &point);
    virtual void continueTracking(const QPointF &point);
    virtual void endTracking(const QPointF &point, bool inside);
    virtual void trackingCancelled() {}
    // Whether a point counts as inside for highlighting and TouchUpInside.
    virtual bool isPointInside(const QPointF &point) const;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Entry
    {
        ActionId id;
        bool owned;
        QPointer<QObject> owner;
        ControlEvents events;
        Action action;
    };
    ActionId addAction(QObject *owner, Action action, ControlEvents events);
    void press(const QPointF &point);

    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    ContentHorizontalAlignment m_horizontalAlignment = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment m_verticalAlignment = ContentVerticalAlignment::Center;
    std::vector<Entry> m_actions;
    ActionId m_nextActionId = 1;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Control::State)
Q_DECLARE_OPERATORS_FOR_FLAGS(Control::ControlEvents)

} // namespace platform::ui
