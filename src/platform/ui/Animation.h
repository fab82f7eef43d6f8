#pragma once

#include <functional>
#include <memory>

#include <QEasingCurve>
#include <QObject>

namespace platform::ui {

// Block-style view animations. Inside `animate`'s changes, View::setFrame, setAlpha and
// setBackgroundColor take their new values at once (what code reads back) while the picture moves
// there over the duration. With animations switched off (tests, gallery) everything lands at once
// and the completion runs before `animate` returns.
class Animation
{
public:
    enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };

    static void animate(double durationSeconds, const std::function<void()> &changes,
                        const std::function<void(bool finished)> &completion = {}, double delaySeconds = 0,
                        Curve curve = Curve::EaseInOut);

    static void setEnabled(bool enabled);
    static bool isEnabled();
    // Whether a change made now belongs to a running `animate` block (View asks this).
    static bool isCapturing();

    struct Context
    {
        int durationMSecs = 0;
        int delayMSecs = 0;
        QEasingCurve curve;
        int pending = 0;
        std::function<void(bool)> completion;
    };
    // The block being captured; View registers its moves on it.
    static std::shared_ptr<Context> currentContext();
    // Runs `step` with progress 0..1 over the block's duration on `owner` (stops with it), then
    // counts the move as done for the block's completion.
    static void run(QObject *owner, const std::shared_ptr<Context> &context, std::function<void(qreal)> step);
};

} // namespace platform::ui
