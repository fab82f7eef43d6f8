/*
 * Wraps the emoji grid and relays its events to the toolbar, joining pick and delete into one call
 * told apart by a flag; with no delegate set they are dropped.
 */
#include "chatViews/QVFaceView.h"

#include "chatViews/FacialView.h"

// A 320 by 200 frame gives a 310 by 190 grid.
QVFaceView::QVFaceView(const QRectF &frame, QWidget *parent)
    : View(frame, parent), m_facialView(new FacialView(QRectF(5, 5, frame.width() - 10, frame.height() - 10)))
{
    m_facialView->loadFacialView(1, QSizeF(30, 30));
    m_facialView->setDelegate(this);
    addSubview(m_facialView);
}

bool QVFaceView::stringIsFace(const QString &text) const
{
    return m_facialView->faces().contains(text);
}

void QVFaceView::selectedFacialView(const QString &face)
{
    if (m_delegate)
        m_delegate->selectedFacialView(face, false);
}

void QVFaceView::deleteSelected(const QString &face)
{
    if (m_delegate)
        m_delegate->selectedFacialView(face, true);
}

void QVFaceView::sendFace()
{
    if (m_delegate)
        m_delegate->sendFace();
}
