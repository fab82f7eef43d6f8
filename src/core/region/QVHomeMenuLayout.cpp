/*
 * Works out sizes and positions from plain numbers, keeping no state, so the same input gives the
 * same layout. The strip needs one width per button. The chooser builds on itself: the button
 * width feeds the frames, the last frame gives the content height, and that height, capped,
 * becomes the panel height.
 */
#include "core/region/QVHomeMenuLayout.h"

#include <algorithm>

#include "core/VariantValue.h"

qreal QVHomeMenuLayout::stripButtonWidth(qreal screenWidth, qsizetype count)
{
    if (count >= 1 && count <= 4)
        return screenWidth / qreal(count);
    return screenWidth / 5;
}

qreal QVHomeMenuLayout::chooserButtonWidth(int screenType)
{
    return screenType == kLargestScreenType ? 110 : 90;
}

QRectF QVHomeMenuLayout::chooserButtonFrame(qsizetype index, qreal panelWidth, qreal buttonWidth)
{
    // Two gaps lie between three columns. A 320-point panel with 90-point buttons leaves (320 -
    // 270 - 20) / 2 = 15, so columns start at 10, 115 and 220 and the last ends at 310, the margin
    // from the edge.
    const qreal gap = (panelWidth - kChooserColumns * buttonWidth - 2 * kChooserMargin) / 2;
    const qsizetype column = index % kChooserColumns;
    const qsizetype row = index / kChooserColumns;
    return QRectF(qreal(column) * (buttonWidth + gap) + kChooserMargin,
                  qreal(row) * (kChooserButtonHeight + kChooserMargin) + kChooserMargin, buttonWidth,
                  kChooserButtonHeight);
}

qreal QVHomeMenuLayout::chooserContentHeight(qsizetype count, qreal panelWidth, qreal buttonWidth)
{
    if (count <= 0)
        return 0;
    // Frames fill row by row, so the last index is also the lowest: 4 buttons put index 3 at y 48,
    // bottom 76, height 86.
    return chooserButtonFrame(count - 1, panelWidth, buttonWidth).bottom() + kChooserMargin;
}

qreal QVHomeMenuLayout::chooserPanelHeight(qreal contentHeight)
{
    return std::min(contentHeight, kChooserMaxHeight);
}

bool QVHomeMenuLayout::isCurrentBureau(const QVariantMap &bureau, const QString &currentEducationId)
{
    // The key test keeps a bureau without an id from matching through whatever number a missing
    // value converts to.
    return bureau.contains(QStringLiteral("id")) &&
           VariantValue::integerValue(bureau.value(QStringLiteral("id"))) ==
               VariantValue::integerValue(currentEducationId);
}
