#include "chatViews/QVMessageToolBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"

namespace {
const QColor kToolBarBackground(240, 242, 247);
const QColor kToolBarLine(210, 210, 215);
constexpr qreal kToolBarMargin = 8;
} // namespace

QVMessageToolBar::QVMessageToolBar(const QRectF &frame, QWidget *parent)
    : View(QRectF(frame.topLeft(), QSizeF(frame.width(), qMax(frame.height(), kDefaultHeight))), parent)
{
    setBackgroundColor(kToolBarBackground);
    auto *line = new platform::ui::View(QRectF(0, 0, width(), 0.5), this);
    line->setBackgroundColor(kToolBarLine);
    // The field of the input row.
    auto *field = new platform::ui::View(
        QRectF(kToolBarMargin + 36, 5, width() - 2 * kToolBarMargin - 36, kDefaultHeight - 10), this);
    field->setBackgroundColor(Qt::white);
    field->setCornerRadius(6);
    field->setBorderWidth(0.65);
    field->setBorderColor(kToolBarLine);
    m_recordButton = new platform::ui::Button(field->frame(), this);
    m_recordButton->hide();
}

void QVMessageToolBar::setMoreView(platform::ui::View *moreView)
{
    m_moreView = moreView;
    if (m_moreView)
        m_moreView->setParent(this);
}

void QVMessageToolBar::endEditing(bool)
{
    platform::ui::Keyboard::endEditing(this);
}
