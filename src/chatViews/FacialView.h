#pragma once

#include <QStringList>

#include "chatViews/FacialViewDelegate.h"
#include "platform/ui/View.h"

namespace platform::ui {
class Button;
}

// The grid of the emoji board: one page of 8 columns by 5 rows, the 35 board emoji from the top
// left, then the send key and the delete key in the last cells of the fifth row.
class FacialView : public platform::ui::View
{
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 5;
    static constexpr int kDeleteTag = 10000;
    static constexpr int kSendTag = 10001; // apart from the emoji keys' indexes
    static constexpr qreal kFaceFontSize = 29;
    static constexpr qreal kFaceToCell = 0.6; // the largest emoji size as a share of a cell's side

    explicit FacialView(const QRectF &frame, QWidget *parent = nullptr);

    QStringList faces() const { return m_faces; }
    FacialViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(FacialViewDelegate *delegate) { m_delegate = delegate; }

    // Lays the keys out over the grid's own frame; the page and size are not used.
    void loadFacialView(int page, const QSizeF &size);
    // A key's action: the delete key asks to delete, any other key picks its emoji.
    void selected(platform::ui::Button *key);
    void sendAction(platform::ui::Button *key);

    // The font the emoji keys draw with: a colour emoji font.
    static QFont faceFont();

private:
    QStringList m_faces;
    FacialViewDelegate *m_delegate = nullptr; // the board that holds the grid
};
