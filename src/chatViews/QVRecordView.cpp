/*
 * Runs the overlay's level meter and hint. A touch-down starts a repeating timer, each tick reads
 * the recorder's level and turns it into one of the numbered pictures, and either kind of touch-up
 * stops the timer. Dragging changes the hint's text and colour but leaves the meter running. The
 * view does not start or stop the recording itself, nor does it show or hide itself here.
 */
#include "chatViews/QVRecordView.h"

#include "chatViews/IMCDDeviceManager.h"
#include "core/QVLocalizedStrings.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform::ui;

namespace {
// The upper edges of the first nineteen bands, written as the decimals they are: an edge computed as
// k × 0.05 lands a rounding step off for some k and moves a level on the edge into the next band.
constexpr double kRecordViewBandEdges[] = {0.05, 0.10, 0.15, 0.20, 0.25, 0.30, 0.35, 0.40, 0.45, 0.50,
                                           0.55, 0.60, 0.65, 0.70, 0.75, 0.80, 0.85, 0.90, 0.95};
const QColor kRecordViewHintRed(255, 0, 0);
} // namespace

QVRecordView::QVRecordView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    const QRectF bounds(QPointF(0, 0), frame.size());
    const qreal screenWidth = frame.width();
    auto *backdrop = new View(bounds, this);
    backdrop->setBackgroundColor(rgb(0, 0, 0, kBackdropAlpha));
    backdrop->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);

    const qreal side = 0.4 * screenWidth;
    m_recordAnimationView = new ImageView(QRectF(0, 0, side, side), this);
    // The centre has to be set before the label is made, because the label's top is read from this
    // picture's bottom edge. On a 375-point-wide frame the picture is 150 points square and the
    // label starts at x = 112.5.
    m_recordAnimationView->setCenter(QPointF(bounds.center().x(), bounds.center().y() - 50));
    m_recordAnimationView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_recordAnimationView->setBackgroundColor(Qt::transparent);
    showVoiceImage(1);

    m_textLabel = new Label(QRectF((screenWidth - kHintWidth) / 2, m_recordAnimationView->frame().bottom(),
                                   kHintWidth, kHintHeight),
                            this);
    m_textLabel->setTextAlignment(Qt::AlignCenter);
    m_textLabel->setFont(Label::systemFont(14));
    m_textLabel->setTextColor(Qt::white);
    m_textLabel->setBackgroundColor(Qt::transparent);
    m_textLabel->setCornerRadius(5);
    m_textLabel->setClipsToBounds(true);
    m_textLabel->setText(QVLocalizedStrings::text(QLatin1String(kUpCancelKey)));
}

QVRecordView::~QVRecordView()
{
    // The timer's callback captures this view, so it must not outlive it.
    platform::Scheduler::instance().cancelAll(this);
}

void QVRecordView::recordButtonTouchDown()
{
    m_textLabel->setText(QVLocalizedStrings::text(QLatin1String(kUpCancelKey)));
    m_textLabel->setBackgroundColor(Qt::transparent);
    // A second touch-down without a touch-up would otherwise overwrite the first timer's id and
    // leave that timer running.
    stopTimer();
    m_timer = platform::Scheduler::instance().every(this, kMeterIntervalMSecs, [this] { setVoiceImage(); });
}

void QVRecordView::recordButtonTouchUpInside()
{
    stopTimer();
}

void QVRecordView::recordButtonTouchUpOutside()
{
    stopTimer();
}

void QVRecordView::recordButtonDragInside()
{
    m_textLabel->setText(QVLocalizedStrings::text(QLatin1String(kUpCancelKey)));
    m_textLabel->setBackgroundColor(Qt::transparent);
}

void QVRecordView::recordButtonDragOutside()
{
    m_textLabel->setText(QVLocalizedStrings::text(QLatin1String(kLoosenCancelKey)));
    m_textLabel->setBackgroundColor(kRecordViewHintRed);
}

void QVRecordView::setVoiceImage()
{
    showVoiceImage(voiceImageIndexForLevel(IMCDDeviceManager::sharedInstance().imPeekRecorderVoiceMeter()));
}

int QVRecordView::voiceImageIndexForLevel(double level)
{
    if (level <= 0)
        return 1;
    // The first edge not below the level decides: 0.15 stops at k = 2 and gives picture 3, while
    // 0.16 gives picture 4. Anything above 0.95, even above 1, falls through to picture 20.
    for (int k = 0; k < int(std::size(kRecordViewBandEdges)); ++k) {
        if (level <= kRecordViewBandEdges[k])
            return k + 1;
    }
    return kLevelPictureCount;
}

QString QVRecordView::voiceImageNameForIndex(int index)
{
    // The number is padded to three digits, so index 7 gives VoiceSearchFeedback007.
    return QStringLiteral("VoiceSearchFeedback%1").arg(index, 3, 10, QLatin1Char('0'));
}

void QVRecordView::showVoiceImage(int index)
{
    const QString name = voiceImageNameForIndex(index);
    // Ticks that stay in the same band end here, without looking up and setting the image again.
    if (name == m_voiceImageName)
        return;
    m_voiceImageName = name;
    m_recordAnimationView->setImage(Image::named(name));
}

void QVRecordView::stopTimer()
{
    if (m_timer)
        platform::Scheduler::instance().cancel(m_timer);
    // Zero means no timer, which isMetering() relies on and which makes a repeated stop harmless.
    m_timer = 0;
}
