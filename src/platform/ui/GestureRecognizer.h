#pragma once

#include <functional>
#include <type_traits>
#include <vector>

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace platform::ui {

// Turns the touches on a view into a gesture, with a state machine as on a phone: a recogniser waits in
// Possible; a discrete gesture (tap, swipe) goes to Ended (recognised) or Failed; a continuous one (long
// press, pan) goes through Began, Changed and Ended (or Cancelled), running its actions at each step.
//
// A recogniser added to a view sees every press in that view or its subviews, from the mouse or from
// touch: one event filter on the application feeds it, so real events (and QTest's) work. When one
// recogniser of a touch begins or recognises, the others of that touch fail, and a control under the
// touch stops tracking it (no TouchUpInside). A tap recogniser leaves touches that start on an enabled
// control or a text view below its own view to them, so "tap the screen to close the keyboard" neither
// swallows buttons nor keeps fields from being tapped into. Tests may also feed touches directly (touchBegan
// … touchEnded) or use the send helpers of the concrete recognisers.
class GestureRecognizer : public QObject
{
    Q_OBJECT

public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    Q_ENUM(State)
    static constexpr State Recognized = State::Ended;

    using Action = std::function<void(GestureRecognizer *)>;

    explicit GestureRecognizer(QObject *parent = nullptr);
    ~GestureRecognizer() override;

    // `action` takes the recogniser (or the subclass, see addTargetAs) or nothing; `owner` (optional)
    // ties its life to an object.
    template <typename F> void addTarget(QObject *owner, F &&action)
    {
        addTargetAs<GestureRecognizer>(owner, std::forward<F>(action));
    }
    // Removes the actions of `owner`; with no owner, every action.
    void removeTarget(QObject *owner);

    QWidget *view() const { return m_view; }
    State state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    // Switching off cancels a gesture in progress.
    void setEnabled(bool enabled);
    // The current (or last) touch point, in `view`'s points (the recogniser's own view when none).
    QPointF locationInView(const QWidget *view = nullptr) const;

    // Asked when the gesture is about to begin or be recognised; false makes it fail instead.
    void setShouldBegin(std::function<bool(GestureRecognizer *)> hook) { m_shouldBegin = std::move(hook); }
    // Asked when a touch starts, with the widget that was touched and the point in the recogniser's
    // view; false keeps this touch from the recogniser.
    void
    setShouldReceiveTouch(std::function<bool(GestureRecognizer *, QWidget *touched, const QPointF &)> hook)
    {
        m_shouldReceiveTouch = std::move(hook);
    }
    bool shouldReceiveTouch(QWidget *touched, const QPointF &point);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }
    // Taps leave touches that start on a control to the control.
    virtual bool yieldsToControls() const { return false; }

    // Touch input in the recogniser's view's points; `timestampMSecs` < 0 means now on the app's clock.
    void touchBegan(const QPointF &point, qint64 timestampMSecs = -1);
    void touchMoved(const QPointF &point, qint64 timestampMSecs = -1);
    void touchEnded(const QPointF &point, qint64 timestampMSecs = -1);
    void touchCancelled();
    // Ends a gesture that has not begun (another one won the touch).
    void fail();

Q_SIGNALS:
    void stateChanged(platform::ui::GestureRecognizer::State state);

protected:
    template <typename Sender, typename F> void addTargetAs(QObject *owner, F &&action)
    {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_invocable_v<Fn &, Sender *>) {
            addAction(owner, [fn = Fn(std::forward<F>(action))](GestureRecognizer *sender) mutable {
                fn(static_cast<Sender *>(sender));
            });
        } else {
            static_assert(std::is_invocable_v<Fn &>, "an action takes the recogniser or nothing");
            addAction(owner, [fn = Fn(std::forward<F>(action))](GestureRecognizer *) mutable { fn(); });
        }
    }

    virtual bool isContinuous() const { return false; }
    virtual void began(const QPointF &point, qint64 time) = 0;
    virtual void moved(const QPointF &point, qint64 time) = 0;
    virtual void ended(const QPointF &point, qint64 time) = 0;
    virtual void cancelled();
    // Back to Possible for a new gesture: forget what the last one collected.
    virtual void reset() {}
    // Stop anything waiting (timers) because the gesture ended or failed from outside.
    virtual void stopPending() {}

    void setState(State state);
    bool isTouching() const { return m_touching; }
    QPointF currentPoint() const { return m_point; }
    static qint64 now();

private:
    friend void addGestureRecognizer(QWidget *view, GestureRecognizer *recognizer);
    friend void removeGestureRecognizer(QWidget *view, GestureRecognizer *recognizer);
    struct Entry
    {
        bool owned;
        QPointer<QObject> owner;
        Action action;
    };
    void addAction(QObject *owner, Action action);
    void runActions();

    QPointer<QWidget> m_view;
    State m_state = State::Possible;
    bool m_enabled = true;
    bool m_touching = false;
    bool m_cancelsTouchesInView = true;
    QPointF m_point;
    std::vector<Entry> m_actions;
    std::function<bool(GestureRecognizer *)> m_shouldBegin;
    std::function<bool(GestureRecognizer *, QWidget *, const QPointF &)> m_shouldReceiveTouch;
};

// Adds the recogniser to the view, which owns it from then on.
void addGestureRecognizer(QWidget *view, GestureRecognizer *recognizer);
// Takes it off the view and deletes it.
void removeGestureRecognizer(QWidget *view, GestureRecognizer *recognizer);
QList<GestureRecognizer *> gestureRecognizersOf(const QWidget *view);

} // namespace platform::ui
