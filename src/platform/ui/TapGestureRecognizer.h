#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {

// Recognises a number of quick taps at about the same place: each press may move at most 10 points, and
// each next press must come within the platform's double-click interval of the last release, within
// 45 points of the first.
class TapGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT

public:
    explicit TapGestureRecognizer(QObject *parent = nullptr);

    template <typename F> void addTarget(QObject *owner, F &&action)
    {
        addTargetAs<TapGestureRecognizer>(owner, std::forward<F>(action));
    }

    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = qMax(1, taps); }

    // Taps at `point` (in the view's points) as many times as required.
    void sendTap(const QPointF &point);

    bool yieldsToControls() const override { return true; }

protected:
    void began(const QPointF &point, qint64 time) override;
    void moved(const QPointF &point, qint64 time) override;
    void ended(const QPointF &point, qint64 time) override;
    void reset() override;

private:
    int m_tapsRequired = 1;
    int m_taps = 0;
    QPointF m_firstPoint;
    QPointF m_downPoint;
    qint64 m_lastRelease = 0;
};

} // namespace platform::ui
