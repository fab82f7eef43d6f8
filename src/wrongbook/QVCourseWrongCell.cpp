/*
 * Draws one exam tab, three centred labels in a fixed frame, and turns a tap into a selection. A
 * tap tints the tab, clears its sibling tabs and then reports the row to the delegate. The row
 * comes from setViewWithInfo, so that call belongs before the tab can be tapped.
 */
#include "wrongbook/QVCourseWrongCell.h"

#include "core/VariantValue.h"
#include "core/wrongbook/QVWrongBookTool.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/QVLook.h"
#include "wrongbook/QVCourseWrongCellDelegate.h"

using namespace platform::ui;

namespace {
Label *courseTabLabel(const QRectF &frame, const QFont &font)
{
    auto *label = new Label(frame);
    label->setFont(font);
    label->setTextAlignment(Qt::AlignCenter);
    label->setTextColor(Qt::darkGray);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.7);
    return label;
}
} // namespace

QVCourseWrongCell::QVCourseWrongCell(QWidget *parent) : View(QRectF(0, 0, kWidth, kHeight), parent)
{
    setBackgroundColor(Qt::white);
    m_exmaineIndexLabel = courseTabLabel(QRectF(2, 10, kWidth - 4, 20), QVLook::bodyFont());
    m_exmaineNameLabel = courseTabLabel(QRectF(2, 33, kWidth - 4, 20), QVLook::captionFont());
    m_exmaineTimeLabel = courseTabLabel(QRectF(2, 55, kWidth - 4, 16), Label::systemFont(10));
    for (Label *label : {m_exmaineIndexLabel, m_exmaineNameLabel, m_exmaineTimeLabel})
        addSubview(label);
    setUserInteractionEnabled(true);
    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this, [this] { viewPressed(); });
    addGestureRecognizer(this, tap);
}

QString QVCourseWrongCell::indexStringWithIndex(int index)
{
    return QVWrongBookTool::circledIndex(index);
}

void QVCourseWrongCell::setViewWithInfo(const QVariantMap &info, int row)
{
    m_row = row;
    m_exmaineNameLabel->setText(VariantValue::textValue(info.value(QStringLiteral("name"))));
    m_exmaineIndexLabel->setText(QStringLiteral("第%1次").arg(indexStringWithIndex(row)));
    m_exmaineTimeLabel->setText(VariantValue::textValue(info.value(QStringLiteral("termName"))));
}

void QVCourseWrongCell::setSelected(bool selected)
{
    // Passing false changes nothing: a tab loses its tint through setViewWithSelected, called by
    // the sibling being selected.
    if (!selected)
        return;
    // Siblings are looked up among the parent's direct children, so the tabs must share one strip;
    // a tab without a parent only tints itself.
    if (QWidget *strip = parentWidget())
        for (auto *sibling : strip->findChildren<QVCourseWrongCell *>(QString(), Qt::FindDirectChildrenOnly))
            if (sibling != this)
                sibling->setViewWithSelected(false);
    setViewWithSelected(true);
}

void QVCourseWrongCell::setViewWithSelected(bool selected)
{
    m_selected = selected;
    const QColor color = selected ? QVLook::tintColor() : QColor(Qt::darkGray);
    for (Label *label : {m_exmaineIndexLabel, m_exmaineNameLabel, m_exmaineTimeLabel})
        label->setTextColor(color);
}

// The tint is set before the delegate is told, and a tap on the tab already selected is reported
// too, which lets its list be fetched again.
void QVCourseWrongCell::viewPressed()
{
    setSelected(true);
    if (m_delegate)
        m_delegate->courseWrongDidSelectedAtIndex(m_row);
}
