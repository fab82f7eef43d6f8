#include "widgets/UIButton_Code.h"

#include <QObject>
#include <QPointer>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using platform::Clock;
using platform::Scheduler;
using platform::ui::Button;

namespace UIButton_Code {

namespace {

const char *const kCountdownName = "qindraVerificationCountdown";
constexpr qint64 kStepMSecs = 1000;

// One countdown, a child of its button. Its steps are scheduled with itself as target, so its end (with
// the button, or on a new start) cancels them; it schedules only while the button is in a window.
class Countdown : public QObject
{
public:
    explicit Countdown(Button *button) : QObject(button), m_button(button), m_start(Clock::steadyMSecs())
    {
        setObjectName(QLatin1String(kCountdownName));
        connect(button, &platform::ui::View::windowChanged, this, [this](bool inWindow) {
            if (inWindow)
                step();
            else
                Scheduler::instance().cancelAll(this);
        });
    }
    ~Countdown() override { Scheduler::instance().cancelAll(this); }

    bool isFinished() const { return m_finished; }

    // Shows the second the clock has reached (180 at the start, 1 in the last second) and plans the
    // next one, or ends the countdown once 180 s have passed.
    void step()
    {
        Scheduler::instance().cancelAll(this);
        if (m_finished || !m_button)
            return;
        const qint64 elapsed = Clock::steadyMSecs() - m_start;
        const qint64 stepsDone = elapsed / kStepMSecs;
        const qint64 remaining = kCountdownSeconds - stepsDone;
        if (remaining <= 0) {
            finish();
            return;
        }
        showRemaining(remaining);
        if (m_button->isInWindow()) {
            const qint64 nextDue = m_start + (stepsDone + 1) * kStepMSecs;
            Scheduler::instance().after(this, nextDue - Clock::steadyMSecs(), [this] { step(); });
        }
    }

private:
    void showRemaining(qint64 seconds)
    {
        m_button->titleLabel()->setFont(platform::ui::Label::systemFont(9));
        m_button->setBackgroundColor(platform::ui::Appearance::lightGrayColor());
        const QString counter = QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
        m_button->setTitle(QStringLiteral("%1秒 (剩余时间)").arg(counter), Button::StateNormal);
        m_button->setUserInteractionEnabled(false);
    }

    void finish()
    {
        m_finished = true;
        m_button->titleLabel()->setFont(platform::ui::Label::systemFont(11));
        m_button->setTitle(QStringLiteral("获取验证码"), Button::StateNormal);
        m_button->setBackgroundColor(platform::ui::rgb(254, 187, 77));
        m_button->setUserInteractionEnabled(true);
        // Not deleted here: this may run inside one of its own scheduled calls.
        deleteLater();
    }

    QPointer<Button> m_button;
    qint64 m_start;
    bool m_finished = false;
};

Countdown *runningCountdown(const Button *button)
{
    const auto countdowns =
        button->findChildren<QObject *>(QLatin1String(kCountdownName), Qt::FindDirectChildrenOnly);
    for (QObject *object : countdowns) {
        auto *countdown = static_cast<Countdown *>(object);
        if (!countdown->isFinished())
            return countdown;
    }
    return nullptr;
}

} // namespace

void startTime(Button *button)
{
    if (!button)
        return;
    // Two countdowns on one button would fight over its title; a new start replaces the old one.
    delete runningCountdown(button);
    auto *countdown = new Countdown(button);
    countdown->step();
}

bool isCountingDown(const Button *button)
{
    return button && runningCountdown(button) != nullptr;
}

void animationDirection(Button *button, bool left)
{
    if (!button)
        return;
    const QString side = left ? QStringLiteral("left") : QStringLiteral("right");
    QList<QImage> frames;
    for (int i = 1; i <= 3; ++i)
        frames << platform::ui::Image::named(QStringLiteral("play_%1%2").arg(side).arg(i));
    button->imageView()->setAnimationImages(frames);
    button->imageView()->setAnimationDuration(1.0);
    button->imageView()->setAnimationRepeatCount(0);
}

} // namespace UIButton_Code
