#pragma once

#include <functional>

#include <QString>

#include "platform/ui/ScrollEdgeControl.h"

namespace platform::ui {

// The footer below a scroll view's content that asks for more when the user scrolls to the end: the
// action runs once, and not again until the owner calls stopAnimating() (its page has arrived). While
// disabled it is hidden and never asks; while enabled the content's bottom inset makes room for it.
class InfiniteScrollControl : public ScrollEdgeControl
{
    Q_OBJECT

public:
    enum class State { Stopped, Loading };

    // Made by ScrollView::addInfiniteScroll.
    explicit InfiniteScrollControl(ScrollView *scrollView);
    ~InfiniteScrollControl() override;

    void setAction(const std::function<void()> &action) { m_action = action; }
    State state() const { return m_state; }
    bool isAnimating() const { return m_state == State::Loading; }

    // Whether the footer shows and asks for more (a list that has reached its last page turns it off).
    bool isLoadMoreEnabled() const { return m_enabled; }
    void setLoadMoreEnabled(bool enabled);

    QString loadingTitle() const { return m_loadingTitle; }
    void setLoadingTitle(const QString &title);

    // Shows the spinner without running the action.
    void startAnimating();
    void stopAnimating();

    // Follows the scroll view's content size; the scroll view calls it when it lays out.
    void relayout();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void offsetChanged();
    void setState(State state);
    void reserveInset(bool reserve);

    std::function<void()> m_action;
    State m_state = State::Stopped;
    bool m_enabled = true;
    bool m_insetReserved = false;
    qreal m_lastOffset = 0;
    QString m_loadingTitle;
};

} // namespace platform::ui
