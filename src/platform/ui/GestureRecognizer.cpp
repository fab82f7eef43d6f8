/*
 * Turns the application's mouse and touch events into gestures. One event filter on the
 * application opens a sequence at a press, picks the recognisers between the touched widget and
 * its window, and feeds them the press, moves and release in their own view's points. Each
 * recogniser keeps its own state, and a change made through setState emits the signal, tells the
 * dispatcher about a winner and then runs the actions. The dispatcher answers by failing the
 * rivals and taking the touch from controls and lists. Signal handlers and actions may delete a
 * recogniser, hence the QPointer checks after such calls.
 */
#include "platform/ui/GestureRecognizer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWidget>

#include "platform/foundation/Clock.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {

// Feeds the recognisers of the touched view and its ancestors from the application's input events.
// One press, its moves and its release make a sequence; the recognisers are chosen when it starts.
class GestureDispatcher : public QObject
{
public:
    // The dispatcher is a child of the application object and dies with it. The QPointer then
    // turns null, and the next call makes a new one for the next application. An application
    // object must exist by the first call.
    static GestureDispatcher &instance()
    {
        static QPointer<GestureDispatcher> dispatcher;
        if (!dispatcher) {
            dispatcher = new GestureDispatcher(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(dispatcher);
        }
        return *dispatcher;
    }

    // Called from setState when a recogniser leaves Possible for Began or Ended. One fed directly
    // through touchBegan is not in this touch's list, so it disturbs nobody.
    void recognized(GestureRecognizer *winner)
    {
        // While the release is fed the sequence is no longer active, yet its recognisers are still
        // those of this touch: a tap recognised by the release also takes the touch from the lists.
        if (!m_recognizers.contains(QPointer<GestureRecognizer>(winner)))
            return;
        if (winner->cancelsTouchesInView())
            cancelListsAround(winner);
        // On a release feed has already cleared m_active, so the work for a winner ends here and
        // the remaining recognisers still get their own touchEnded.
        if (!m_active)
            return;
        for (const QPointer<GestureRecognizer> &other : std::as_const(m_recognizers))
            if (other && other != winner && other->state() == GestureRecognizer::State::Possible)
                other->fail();
        // The walk below stops before the winner's own view: a control that carries the recogniser
        // itself goes on tracking.
        if (!winner->cancelsTouchesInView())
            return;
        // The control under the touch loses it to the gesture.
        for (QWidget *widget = m_target; widget && widget != winner->view(); widget = widget->parentWidget())
            if (auto *control = qobject_cast<Control *>(widget); control && control->isTracking())
                control->cancelTracking();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            // Qt sends input to the window object before the widget, and the application's filter
            // sees both; only the widget's copy is used.
            if (watched->isWidgetType())
                mouse(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
            break;
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            if (watched->isWidgetType())
                touch(static_cast<QWidget *>(watched), static_cast<QTouchEvent *>(event));
            break;
        default:
            break;
        }
        // Nothing is swallowed: the widget gets its event after the recognisers have seen it.
        return false;
    }

private:
    using QObject::QObject;

    enum class Phase { Began, Moved, Ended, Cancelled };

    // The lists the gesture's view lies in forget their pending press: a long press or a tap on a row's
    // part neither leaves the row pressed nor selects it when the finger lifts.
    static void cancelListsAround(GestureRecognizer *winner)
    {
        // The walk begins at the parent, so a recogniser on a scroll view does not cancel that
        // scroll view's own touch, only that of the ones around it.
        for (QWidget *widget = winner->view() ? winner->view()->parentWidget() : nullptr; widget;
             widget = widget->parentWidget()) {
            if (auto *scrollView = qobject_cast<ScrollView *>(widget))
                scrollView->cancelPendingTouch();
            if (widget->isWindow())
                break;
        }
    }

    // An event propagated to a parent (or seen again by an ancestor) is the same input; feed it once.
    bool seenBefore(QEvent::Type type, qint64 timestamp, const QPointF &global)
    {
        // A press that a label ignores comes again for its parent with the same type, time and
        // position. The first copy went to the innermost widget, so that is the one start takes as
        // the target.
        if (type == m_lastType && timestamp == m_lastTimestamp && global == m_lastGlobal)
            return true;
        m_lastType = type;
        m_lastTimestamp = timestamp;
        m_lastGlobal = global;
        return false;
    }

    void mouse(QWidget *widget, QMouseEvent *event)
    {
        if (m_active && m_fromTouch)
            return; // mouse events made from a touch already fed
        if (seenBefore(event->type(), qint64(event->timestamp()), event->globalPosition()))
            return;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (event->button() != Qt::LeftButton)
                break;
            // A double click follows the press that already started this sequence.
            if (m_active && event->type() == QEvent::MouseButtonDblClick)
                break;
            // A press while a sequence is open means its release never came: that one is over.
            if (m_active)
                feed(Phase::Cancelled, event->globalPosition(), qint64(event->timestamp()));
            start(widget, event->globalPosition(), qint64(event->timestamp()), false);
            break;
        case QEvent::MouseMove:
            // Moves without the left button held are hovering and belong to no sequence.
            if (m_active && (event->buttons() & Qt::LeftButton))
                feed(Phase::Moved, event->globalPosition(), qint64(event->timestamp()));
            break;
        case QEvent::MouseButtonRelease:
            if (m_active && event->button() == Qt::LeftButton)
                feed(Phase::Ended, event->globalPosition(), qint64(event->timestamp()));
            break;
        default:
            break;
        }
    }

    void touch(QWidget *widget, QTouchEvent *event)
    {
        if (event->points().isEmpty())
            return;
        // Only the first point of an event is fed; further fingers are ignored.
        const QEventPoint &point = event->points().first();
        if (seenBefore(event->type(), qint64(event->timestamp()), point.globalPosition()))
            return;
        switch (event->type()) {
        case QEvent::TouchBegin:
            if (!m_active)
                start(widget, point.globalPosition(), qint64(event->timestamp()), true);
            break;
        case QEvent::TouchUpdate:
            // When the followed finger lifts while another stays down, Qt reports it in an update,
            // not in TouchEnd. The sequence ends here, and the later TouchEnd finds it closed.
            if (m_active && m_fromTouch)
                feed(point.state() == QEventPoint::Released ? Phase::Ended : Phase::Moved,
                     point.globalPosition(), qint64(event->timestamp()));
            break;
        case QEvent::TouchEnd:
            if (m_active && m_fromTouch)
                feed(Phase::Ended, point.globalPosition(), qint64(event->timestamp()));
            break;
        case QEvent::TouchCancel:
            if (m_active && m_fromTouch)
                feed(Phase::Cancelled, point.globalPosition(), qint64(event->timestamp()));
            break;
        default:
            break;
        }
    }

    // Collects from the touched widget outwards, so inner recognisers are fed first. If an inner
    // one begins on a move, the outer ones have failed before their turn and ignore that move.
    void start(QWidget *target, const QPointF &global, qint64 time, bool fromTouch)
    {
        m_recognizers.clear();
        m_target = target;
        m_fromTouch = fromTouch;
        // Set only after a widget's own recognisers were looked at. For a press on a button in a
        // screen, a tap recogniser on the button joins, one on the screen is skipped, and one on
        // the screen that does not yield to controls joins.
        bool underControl = false;
        for (QWidget *widget = target; widget; widget = widget->parentWidget()) {
            for (GestureRecognizer *recognizer : gestureRecognizersOf(widget)) {
                if (!recognizer->isEnabled() || (underControl && recognizer->yieldsToControls()))
                    continue;
                const QPointF point = widget->mapFromGlobal(global);
                if (!recognizer->shouldReceiveTouch(target, point))
                    continue;
                m_recognizers << QPointer<GestureRecognizer>(recognizer);
            }
            // Controls and text views keep their own taps, as they do on a phone.
            if (auto *control = qobject_cast<Control *>(widget); control && control->isEnabled())
                underControl = true;
            if (auto *text = qobject_cast<TextView *>(widget);
                text && (text->isEditable() || text->isSelectable()))
                underControl = true;
            if (widget->isWindow())
                break;
        }
        // With no recogniser interested no sequence opens, and the moves and release that follow
        // are dropped.
        m_active = !m_recognizers.isEmpty();
        if (m_active)
            feed(Phase::Began, global, time);
    }

    void feed(Phase phase, const QPointF &global, qint64 time)
    {
        // Works on a copy, because an action may run an event loop in which another press refills
        // the list.
        const QList<QPointer<GestureRecognizer>> recognizers = m_recognizers;
        // Cleared before the feeding, while the list stays until after it: recognized() tells a
        // release from a move by this flag and still finds the winner in the list.
        if (phase == Phase::Ended || phase == Phase::Cancelled)
            m_active = false;
        for (const QPointer<GestureRecognizer> &recognizer : recognizers) {
            // Skips a recogniser deleted or taken off its view by an earlier one's action.
            if (!recognizer || !recognizer->view())
                continue;
            const QPointF point = recognizer->view()->mapFromGlobal(global);
            switch (phase) {
            case Phase::Began:
                recognizer->touchBegan(point, time);
                break;
            case Phase::Moved:
                recognizer->touchMoved(point, time);
                break;
            case Phase::Ended:
                recognizer->touchEnded(point, time);
                break;
            case Phase::Cancelled:
                recognizer->touchCancelled();
                break;
            }
        }
        // If a new sequence opened during the feeding, m_active is true again and the list is that
        // sequence's, so it stays.
        if (!m_active)
            m_recognizers.clear();
    }

    bool m_active = false;
    bool m_fromTouch = false;
    QPointer<QWidget> m_target;
    QList<QPointer<GestureRecognizer>> m_recognizers;
    // No input event has type None, so the first one is never taken for a repeat.
    QEvent::Type m_lastType = QEvent::None;
    qint64 m_lastTimestamp = -1;
    QPointF m_lastGlobal;
};

} // namespace

GestureRecognizer::GestureRecognizer(QObject *parent) : QObject(parent) {}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addAction(QObject *owner, Action action)
{
    // The flag records that an owner was given. A null pointer alone could mean either no owner or
    // one that has since been deleted.
    if (action)
        m_actions.push_back(Entry{owner != nullptr, QPointer<QObject>(owner), std::move(action)});
}

void GestureRecognizer::removeTarget(QObject *owner)
{
    std::erase_if(m_actions, [owner](const Entry &entry) { return !owner || entry.owner == owner; });
}

void GestureRecognizer::runActions()
{
    std::erase_if(m_actions, [](const Entry &entry) { return entry.owned && !entry.owner; });
    // Actions may add or remove targets, so the loop runs over a copy: such changes count from the
    // next run. The callables are copied too, so what an action changes in its by-value captures
    // is gone afterwards.
    const std::vector<Entry> actions = m_actions;
    QPointer<GestureRecognizer> self(this);
    for (const Entry &entry : actions) {
        // An action may have deleted this recogniser, or the owner of an action still to come.
        if (!self)
            return;
        if (!entry.owned || entry.owner)
            entry.action(this);
    }
}

void GestureRecognizer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled)
        return;
    // A begun gesture reports Cancelled to its actions; one still undecided just fails.
    if (m_state == State::Began || m_state == State::Changed)
        setState(State::Cancelled);
    else if (m_state == State::Possible && m_touching)
        fail();
    // Switched on again in mid-touch, the recogniser ignores the rest of that touch and waits for
    // the next touchBegan.
    m_touching = false;
}

QPointF GestureRecognizer::locationInView(const QWidget *view) const
{
    if (!view || !m_view || view == m_view)
        return m_point;
    return view->mapFromGlobal(m_view->mapToGlobal(m_point));
}

bool GestureRecognizer::shouldReceiveTouch(QWidget *touched, const QPointF &point)
{
    return !m_shouldReceiveTouch || m_shouldReceiveTouch(this, touched, point);
}

qint64 GestureRecognizer::now()
{
    return Clock::steadyMSecs();
}

void GestureRecognizer::touchBegan(const QPointF &point, qint64 timestampMSecs)
{
    if (!m_enabled)
        return;
    // The return to Possible bypasses setState, so no stateChanged is emitted for it. A recogniser
    // still in Possible is not reset, so what it collected in an earlier touch carries over into
    // this one.
    if (m_state != State::Possible) {
        m_state = State::Possible;
        reset();
    }
    m_touching = true;
    m_point = point;
    began(point, timestampMSecs < 0 ? now() : timestampMSecs);
}

void GestureRecognizer::touchMoved(const QPointF &point, qint64 timestampMSecs)
{
    if (!m_enabled || !m_touching)
        return;
    // The point follows the finger even after the gesture is decided, so locationInView stays
    // current.
    m_point = point;
    if (m_state == State::Failed || m_state == State::Ended || m_state == State::Cancelled)
        return;
    moved(point, timestampMSecs < 0 ? now() : timestampMSecs);
}

void GestureRecognizer::touchEnded(const QPointF &point, qint64 timestampMSecs)
{
    if (!m_enabled || !m_touching)
        return;
    // Cleared before ended(), which therefore sees isTouching() false.
    m_touching = false;
    m_point = point;
    if (m_state == State::Failed || m_state == State::Ended || m_state == State::Cancelled)
        return;
    ended(point, timestampMSecs < 0 ? now() : timestampMSecs);
}

void GestureRecognizer::touchCancelled()
{
    if (!m_touching)
        return;
    m_touching = false;
    if (m_state == State::Failed || m_state == State::Ended || m_state == State::Cancelled)
        return;
    cancelled();
}

void GestureRecognizer::cancelled()
{
    stopPending();
    // From Possible this gives Failed, which runs no actions; from Began or Changed it gives
    // Cancelled, which a continuous gesture reports.
    setState(m_state == State::Began || m_state == State::Changed ? State::Cancelled : State::Failed);
}

void GestureRecognizer::fail()
{
    if (m_state != State::Possible)
        return;
    stopPending();
    setState(State::Failed);
}

void GestureRecognizer::setState(State state)
{
    // Changed may repeat, since each move of a continuous gesture reports anew; other states are
    // announced once.
    if (state == m_state && state != State::Changed)
        return;
    // Taken from the old state: Possible to Ended (a tap) and Possible to Began (a pan) ask the
    // hook and claim the touch, while Began to Ended does neither. The hook still sees Possible.
    const bool starting = m_state == State::Possible && (state == State::Began || state == State::Ended);
    if (starting && m_shouldBegin && !m_shouldBegin(this)) {
        stopPending();
        state = State::Failed;
    }
    m_state = state;
    QPointer<GestureRecognizer> self(this);
    Q_EMIT stateChanged(state);
    if (!self)
        return;
    // Comes before the actions, so that they run with the rivals already failed and the control's
    // tracking cancelled.
    if (starting && state != State::Failed)
        GestureDispatcher::instance().recognized(this);
    if (!self)
        return;
    // Judged by the state passed in, not m_state, which a handler of the signal may have changed
    // meanwhile.
    const bool reports = isContinuous() ? (state == State::Began || state == State::Changed ||
                                           state == State::Ended || state == State::Cancelled)
                                        : state == State::Ended;
    if (reports)
        runActions();
}

void addGestureRecognizer(QWidget *view, GestureRecognizer *recognizer)
{
    if (!view || !recognizer)
        return;
    // Called for its side effect: the first recogniser added installs the event filter.
    GestureDispatcher::instance();
    // Moving to another view ends a touch in progress while the old view is still set, so handlers
    // see the view it belonged to.
    if (recognizer->m_view && recognizer->m_view != view)
        recognizer->touchCancelled();
    recognizer->m_view = view;
    recognizer->setParent(view);
    // A view its superview draws gets no touches: watched, it becomes a widget of its own.
    if (View::isDrawnBySuperview(view))
        view->show();
}

void removeGestureRecognizer(QWidget *view, GestureRecognizer *recognizer)
{
    if (!view || !recognizer || recognizer->m_view != view)
        return;
    recognizer->touchCancelled();
    // With no view, a feed under way skips it, and without the parent gestureRecognizersOf no
    // longer finds it. Deletion waits for the event loop, as the call may come from the
    // recogniser's own action.
    recognizer->m_view = nullptr;
    recognizer->setParent(nullptr);
    recognizer->deleteLater();
}

QList<GestureRecognizer *> gestureRecognizersOf(const QWidget *view)
{
    QList<GestureRecognizer *> found;
    if (!view)
        return found;
    // The view's child list is the only register, in the order of adding. A recogniser merely
    // constructed with the view as parent has no view set and is left out.
    for (QObject *child : view->children())
        if (auto *recognizer = qobject_cast<GestureRecognizer *>(child);
            recognizer && recognizer->view() == view)
            found << recognizer;
    return found;
}

} // namespace platform::ui
