/*
 * The constructor filters the menu records once; frames and sizes afterwards come from the screen
 * width and, for the page count, the number of placed items, so positions count placed items, not
 * tags.
 */
#include "core/class/QVClassMenuLayout.h"

#include "core/VariantValue.h"

namespace {
constexpr qreal kBarHeight = 64;
constexpr qreal kTabBarHeight = 49;
} // namespace

QVClassMenuLayout::QVClassMenuLayout(qreal screenWidth, const QVariantList &menu, bool teacher)
    : m_screenWidth(screenWidth)
{
    for (const QVariant &item : menu) {
        const QVariant tag = item.toMap().value(QStringLiteral("tag"));
        if (teacher && tag.isValid() && VariantValue::integerValue(tag) == kTeacherHiddenTag)
            continue;
        m_placed << item;
    }
}

QRectF QVClassMenuLayout::itemFrame(int n) const
{
    // At 320 wide, item 7 lies in column 2 of page 1: x = 2 * 64 + 320 = 448.
    return QRectF((n % kPerPage) * itemWidth() + (n / kPerPage) * m_screenWidth, 0, itemWidth(),
                  itemHeight());
}

qreal QVClassMenuLayout::contentWidth() const
{
    const int count = int(m_placed.size());
    const int pages = count <= 0 ? 1 : (count - 1) / kPerPage + 1;
    return m_screenWidth * pages;
}

qreal QVClassMenuLayout::tableHeight(qreal screenHeight) const
{
    return screenHeight - itemHeight() - kBarHeight - kTabBarHeight;
}
