#pragma once

#include <functional>

#include <QString>

#include "platform/ui/ScrollEdgeControl.h"

namespace platform::ui {

// The header above a scroll view's content that a pull past a threshold turns into a spinner and a
// refresh: the action runs once per pull, and the spinner stays (the content held below it) until
// the owner calls stopAnimating(). The texts are the caller's; the defaults are plain English.
class PullToRefreshControl : public ScrollEdgeControl
{
    Q_OBJECT

public:
    enum class State { Stopped, Triggered, Loading };

    // Made by ScrollView::addPullToRefresh.
    explicit PullToRefreshControl(ScrollView *scrollView);

    void setAction(const std::function<void()> &action) { m_action = action; }
    State state() const { return m_state; }
    bool isAnimating() const { return m_state == State::Loading; }
    // How far (points) the content must be pulled down before a release refreshes.
    qreal threshold() const { return m_threshold; }
    void setThreshold(qreal threshold) { m_threshold = threshold; }

    QString title(State state) const;
    void setTitle(const QString &title, State state);

    // Shows the spinner and holds the content below it without running the action.
    void startAnimating();
    // As if the user had pulled: shows the spinner and runs the action.
    void triggerRefresh();
    // The refresh is over: the spinner goes and the content returns to the top.
    void stopAnimating();

    // Follows the scroll view's width; the scroll view calls it when it lays out.
    void relayout();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void offsetChanged();
    void dragWillEnd();
    void setState(State state);
    void holdContent(bool hold);

    std::function<void()> m_action;
    State m_state = State::Stopped;
    qreal m_threshold = kHeight;
    qreal m_heldInset = 0;
    bool m_holding = false;
    QString m_titles[3];
};

} // namespace platform::ui
