#pragma once

#include <QMarginsF>
#include <QSize>

#include "platform/services/ImVideoFormat.h"
#include "platform/ui/View.h"

namespace platform::ui {

// The call engine's video view: it fills the call screen, keeps the camera's capture preset and
// answers the settings the camera's frames must follow. The remote video would be drawn here; this
// machine has no video transport, so the view shows a plain "no video" picture, centred in the part
// of the view its owner leaves uncovered.
class CallVideoView : public View
{
    Q_OBJECT

public:
    explicit CallVideoView(const QRectF &frame, QWidget *parent = nullptr);

    QSize capturePreset() const { return m_capturePreset; }
    void setCapturePreset(const QSize &preset);
    // Bi-planar 4:2:0 frames at the preset's size.
    ImVideoFormat outputSettings() const;

    // The bands along the edges that the owner covers with its own panels; the picture keeps out of
    // them as far as the view's height allows.
    QMarginsF pictureMargins() const { return m_pictureMargins; }
    void setPictureMargins(const QMarginsF &margins);
    // Where the "no video" picture is drawn, in the view's own points.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize m_capturePreset{352, 288};
    QMarginsF m_pictureMargins;
};

} // namespace platform::ui
