#pragma once

#include <QRectF>
#include <QString>
#include <QVariantMap>

// Geometry of the region tab's module strip and bureau chooser.
//
// Strip: buttons W × 0.21875 high; with 1 to 4 modules they share the width W, with 5 or more each
// takes a fifth and the strip scrolls sideways.
// Chooser: three columns of 28-point buttons (110 wide on the largest screen kind, else 90), 10 points
// from the panel's edges and between rows; the panel opens at 86 points and then takes its content's
// height, at most 250 points (longer lists scroll inside it).
class QVHomeMenuLayout
{
public:
    static constexpr qreal kStripHeightRatio = 0.21875;
    static constexpr int kChooserColumns = 3;
    static constexpr qreal kChooserButtonHeight = 28;
    static constexpr qreal kChooserMargin = 10;
    static constexpr qreal kChooserOpenHeight = 86;
    static constexpr qreal kChooserMaxHeight = 250;
    static constexpr int kLargestScreenType = 4;

    QVHomeMenuLayout() = delete;

    static qreal stripButtonWidth(qreal screenWidth, qsizetype count);
    static qreal stripHeight(qreal screenWidth) { return screenWidth * kStripHeightRatio; }

    static qreal chooserButtonWidth(int screenType);
    static QRectF chooserButtonFrame(qsizetype index, qreal panelWidth, qreal buttonWidth);
    // The bottom of the last button plus the margin; 0 without buttons.
    static qreal chooserContentHeight(qsizetype count, qreal panelWidth, qreal buttonWidth);
    static qreal chooserPanelHeight(qreal contentHeight);
    // Whether `bureau` is the current one: their ids compared as whole numbers.
    static bool isCurrentBureau(const QVariantMap &bureau, const QString &currentEducationId);
};
