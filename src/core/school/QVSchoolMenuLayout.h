#pragma once

#include <QRectF>

// Where the school menu's buttons lie: one row of large buttons under the school's pictures. Three
// buttons fill the screen's width; one or two entries share the whole width; more than three keep
// the width of three and the row scrolls sideways. All values in points.
class QVSchoolMenuLayout
{
public:
    static constexpr qreal kGap = 8;
    static constexpr qreal kVerticalInset = 4;
    // The menu strip's height as a share of the screen's width.
    static constexpr qreal kHeightRatio = 0.34375;

    QVSchoolMenuLayout(qreal screenWidth, int entryCount);

    qreal buttonWidth() const { return m_buttonWidth; }
    qreal buttonHeight() const;
    QRectF buttonFrame(int index) const;
    qreal contentWidth() const;
    qreal stripHeight() const { return m_screenWidth * kHeightRatio; }

    // Type sizes by the screen kind (UtilityFunc::currentScreenType): smaller on the small screens.
    static qreal captionFontSize(int screenKind);
    static qreal descriptionFontSize(int screenKind);

private:
    qreal m_screenWidth;
    int m_count;
    qreal m_buttonWidth;
};
