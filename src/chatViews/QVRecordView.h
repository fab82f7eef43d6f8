#pragma once

#include <QString>

#include "platform/ui/View.h"

namespace platform::ui {
class ImageView;
class Label;
} // namespace platform::ui

// The overlay over the chat while the record button is held: a dimmed backdrop, a microphone level
// picture that follows the recording's level twenty times a second, and a hint under it that turns
// red while the finger is outside the button ("release to cancel"). The input toolbar makes it once
// and forwards its record button's touches to it.
class QVRecordView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr int kLevelPictureCount = 20;
    static constexpr qint64 kMeterIntervalMSecs = 50;
    static constexpr double kBackdropAlpha = 0.701;
    static constexpr qreal kHintWidth = 150;
    static constexpr qreal kHintHeight = 25;
    static constexpr const char *kUpCancelKey = "message.toolBar.record.upCancel";
    static constexpr const char *kLoosenCancelKey = "message.toolBar.record.loosenCancel";

    explicit QVRecordView(const QRectF &frame, QWidget *parent = nullptr);
    ~QVRecordView() override;

    platform::ui::ImageView *recordAnimationView() const { return m_recordAnimationView; }
    platform::ui::Label *textLabel() const { return m_textLabel; }
    // The name of the level picture shown now.
    QString voiceImageName() const { return m_voiceImageName; }
    bool isMetering() const { return m_timer != 0; }

    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordButtonDragInside();
    void recordButtonDragOutside();
    // One meter step: the picture of the recorder's level now.
    void setVoiceImage();

    // The level picture (1 to 20) of a level from 0 to 1: twenty bands of 0.05 whose upper edges
    // belong to them, compared with the decimal edges 0.05, 0.10 … 0.95; 0 or below shows 1.
    static int voiceImageIndexForLevel(double level);
    static QString voiceImageNameForIndex(int index);

private:
    void showVoiceImage(int index);
    void stopTimer();

    platform::ui::ImageView *m_recordAnimationView = nullptr;
    platform::ui::Label *m_textLabel = nullptr;
    QString m_voiceImageName;
    quint64 m_timer = 0;
};
