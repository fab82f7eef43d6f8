/*
 * Animates in two phases: animate opens a shared context in g_capturing and runs the changes, and
 * each move handed to run during that time counts itself on the context. The moves then play on Qt
 * timers, and the completion runs once when the count is back at zero. With animations off, inside
 * another block, or with neither duration nor delay, the changes and the completion run straight
 * through.
 */
#include "platform/ui/Animation.h"

#include <memory>

#include <QTimer>
#include <QVariantAnimation>

namespace platform::ui {

namespace {
bool g_enabled = true;
std::shared_ptr<Animation::Context> g_capturing;

QEasingCurve easing(Animation::Curve curve)
{
    switch (curve) {
    case Animation::Curve::EaseIn:
        return QEasingCurve::InQuad;
    case Animation::Curve::EaseOut:
        return QEasingCurve::OutQuad;
    case Animation::Curve::Linear:
        return QEasingCurve::Linear;
    case Animation::Curve::EaseInOut:
        break;
    }
    return QEasingCurve::InOutQuad;
}
} // namespace

void Animation::setEnabled(bool enabled)
{
    g_enabled = enabled;
}
bool Animation::isEnabled()
{
    return g_enabled;
}
bool Animation::isCapturing()
{
    return g_capturing != nullptr;
}
std::shared_ptr<Animation::Context> Animation::currentContext()
{
    return g_capturing;
}

void Animation::run(QObject *owner, const std::shared_ptr<Context> &context, std::function<void(qreal)> step)
{
    ++context->pending;
    auto *animation = new QVariantAnimation(owner);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // A block with only a delay gets here with duration 0, so its move lasts 1 ms after the wait.
    animation->setDuration(qMax(1, context->durationMSecs));
    animation->setEasingCurve(context->curve);
    QObject::connect(animation, &QVariantAnimation::valueChanged,
                     [step](const QVariant &value) { step(value.toReal()); });
    // The completion runs once, when the last move of the block ends; also when the owner dies first.
    auto finish = [context]() {
        if (--context->pending == 0 && context->completion) {
            auto done = context->completion;
            context->completion = nullptr;
            done(true);
        }
    };
    // The count drops when the animation object is destroyed, not when it finishes. A normal end
    // reaches this through deleteLater, and a dying owner through deleting its children, so both
    // paths count exactly once.
    QObject::connect(animation, &QObject::destroyed, finish);
    QObject::connect(animation, &QVariantAnimation::finished, animation, [step, animation] {
        step(1.0);
        animation->deleteLater();
    });
    // The timer has the animation as its context, so a wait outlived by the animation's owner
    // starts nothing.
    if (context->delayMSecs > 0)
        QTimer::singleShot(context->delayMSecs, animation, [animation] { animation->start(); });
    else
        animation->start();
}

void Animation::animate(double durationSeconds, const std::function<void()> &changes,
                        const std::function<void(bool)> &completion, double delaySeconds, Curve curve)
{
    if (!g_enabled || (durationSeconds <= 0 && delaySeconds <= 0) || g_capturing) {
        // Nested blocks join nothing: their changes land at once, like the outer block's model values.
        if (changes)
            changes();
        if (completion)
            completion(true);
        return;
    }
    auto context = std::make_shared<Context>();
    context->durationMSecs = int(durationSeconds * 1000);
    context->delayMSecs = int(delaySeconds * 1000);
    context->curve = easing(curve);
    context->completion = completion;
    context->pending = 1; // held until the block has run, so an empty block still completes
    g_capturing = context;
    if (changes)
        changes();
    // Capturing ends before the completion can run, so an animate call made from the completion
    // starts a block of its own instead of counting as nested.
    g_capturing.reset();
    if (--context->pending == 0 && context->completion) {
        auto done = context->completion;
        context->completion = nullptr;
        done(true);
    }
}

} // namespace platform::ui
