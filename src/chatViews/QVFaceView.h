#pragma once

#include "chatViews/FacialViewDelegate.h"
#include "chatViews/QVFaceDelegate.h"
#include "platform/ui/View.h"

class FacialView;

// The emoji board under the input toolbar: the grid inset by 5 points, answering the toolbar.
class QVFaceView : public platform::ui::View, private FacialViewDelegate
{
public:
    explicit QVFaceView(const QRectF &frame, QWidget *parent = nullptr);

    FacialView *facialView() const { return m_facialView; }
    QVFaceDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVFaceDelegate *delegate) { m_delegate = delegate; }

    // Whether the text is one of the board's emoji.
    bool stringIsFace(const QString &text) const;

private:
    void selectedFacialView(const QString &face) override;
    void deleteSelected(const QString &face) override;
    void sendFace() override;

    FacialView *m_facialView;
    QVFaceDelegate *m_delegate = nullptr; // the toolbar, which owns the board
};
