/*
 * Works out the geometry of one row of menu buttons: the constructor settles a single button
 * width, and the frames and the scrollable content width follow from it.
 */
#include "core/school/QVSchoolMenuLayout.h"

#include <algorithm>

namespace {
bool isSmallScreen(int screenKind)
{
    return screenKind == 1 || screenKind == 2;
}
} // namespace

QVSchoolMenuLayout::QVSchoolMenuLayout(qreal screenWidth, int entryCount)
    : m_screenWidth(screenWidth), m_count(std::max(entryCount, 0))
{
    // At width 320, two entries give (320 - 24) / 2 = 148 and three or more give (320 - 32) / 3 =
    // 96. Zero entries take the second branch, so the count is never a zero divisor.
    if (m_count == 1 || m_count == 2)
        m_buttonWidth = (screenWidth - kGap * (m_count + 1)) / m_count;
    else
        m_buttonWidth = (screenWidth - 4 * kGap) / 3;
}

qreal QVSchoolMenuLayout::buttonHeight() const
{
    return stripHeight() - 2 * kVerticalInset;
}

QRectF QVSchoolMenuLayout::buttonFrame(int index) const
{
    return QRectF(index * m_buttonWidth + kGap * index + kGap, kVerticalInset, m_buttonWidth, buttonHeight());
}

qreal QVSchoolMenuLayout::contentWidth() const
{
    return m_count * m_buttonWidth + kGap * m_count + kGap;
}

qreal QVSchoolMenuLayout::captionFontSize(int screenKind)
{
    return isSmallScreen(screenKind) ? 15 : 16;
}

qreal QVSchoolMenuLayout::descriptionFontSize(int screenKind)
{
    return isSmallScreen(screenKind) ? 11 : 12;
}
