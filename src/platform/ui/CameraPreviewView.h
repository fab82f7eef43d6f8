#pragma once

#include <QImage>

#include "platform/media/FrontCamera.h"
#include "platform/ui/View.h"

namespace platform::ui {

// The live picture of the camera: the last frame shown, filling the view (aspect fill, in grey from
// the frame's luma), or a plain dark face before the first frame.
class CameraPreviewView : public View
{
    Q_OBJECT

public:
    explicit CameraPreviewView(const QRectF &frame, QWidget *parent = nullptr);

    // Shows `frame` (its bytes are copied); main thread.
    void showFrame(const media::CameraFrame &frame);
    int framesShown() const { return m_framesShown; }
    QImage lastFrame() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    int m_framesShown = 0;
};

} // namespace platform::ui
