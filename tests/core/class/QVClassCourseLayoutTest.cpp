#include <gtest/gtest.h>

#include "core/class/QVClassCourseLayout.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

struct ShelfCase
{
    const char *scenario;
    qreal width;
    int count;
    int shelves;
    QRectF lastShelf;
    QRectF lastBook;
    QSizeF contentSize;
};

class CourseShelfLayoutTest : public ::testing::TestWithParam<ShelfCase>
{
};

// Three books to a shelf, each standing on its shelf (its foot 14 points into the 34-point shelf
// picture): the last shelf and the last book of each count, and the scrolling height. No course gives
// no shelf and no content size.
TEST_P(CourseShelfLayoutTest, ShelvesAndBooksFollowTheCount)
{
    const ShelfCase &c = GetParam();
    const QVClassCourseLayout layout(c.width, c.count);
    EXPECT_EQ(layout.shelfCount(), c.shelves);
    EXPECT_EQ(layout.contentSize(), c.contentSize);
    if (c.count == 0)
        return;
    EXPECT_EQ(layout.shelfFrame(c.shelves - 1), c.lastShelf);
    EXPECT_EQ(layout.bookFrame(c.count - 1), c.lastBook);
    // The book's foot rests 14 points below the shelf's top edge, whatever the width.
    EXPECT_DOUBLE_EQ(layout.bookFrame(c.count - 1).bottom(), layout.shelfFrame(c.shelves - 1).top() + 14);
}

// At 375 points a book is 87 by 120.08 (87 × 131 / 95), a shelf pitch 160.08; at 320 points 68.67 by
// 94.69.
INSTANTIATE_TEST_SUITE_P(
    Counts, CourseShelfLayoutTest,
    ::testing::Values(
        ShelfCase{"none", 375, 0, 0, {}, {}, QSizeF()},
        ShelfCase{"one", 375, 1, 1, QRectF(10, 20 + 87.0 * 131 / 95 + 40 - 34, 355, 34),
                  QRectF(22, 20 + 87.0 * 131 / 95 + 40 - 20 - 87.0 * 131 / 95, 87, 87.0 * 131 / 95),
                  QSizeF(375, 87.0 * 131 / 95 + 40 + 20)},
        ShelfCase{"three fill one shelf", 375, 3, 1, QRectF(10, 20 + 87.0 * 131 / 95 + 40 - 34, 355, 34),
                  QRectF(2 * (87 + 35) + 22, 40, 87, 87.0 * 131 / 95),
                  QSizeF(375, 87.0 * 131 / 95 + 40 + 20)},
        ShelfCase{"four: the second shelf holds one book at the left", 375, 4, 2,
                  QRectF(10, 20 + 2 * (87.0 * 131 / 95 + 40) - 34, 355, 34),
                  QRectF(22, 20 + 2 * (87.0 * 131 / 95 + 40) - 20 - 87.0 * 131 / 95, 87, 87.0 * 131 / 95),
                  QSizeF(375, 2 * (87.0 * 131 / 95 + 40) + 20)},
        ShelfCase{"ten on a narrow screen", 320, 10, 4,
                  QRectF(10, 20 + 4 * (206.0 / 3 * 131 / 95 + 40) - 34, 300, 34),
                  QRectF(22, 20 + 4 * (206.0 / 3 * 131 / 95 + 40) - 20 - 206.0 / 3 * 131 / 95, 206.0 / 3,
                         206.0 / 3 * 131 / 95),
                  QSizeF(320, 4 * (206.0 / 3 * 131 / 95 + 40) + 20)}));

// The name on a plain cover sits in the cover's band and scales with the book: at the cover's own
// size (95 points, a 391-point page) it is 16 points in a 30-point band 81 points down.
TEST(CoursePlainCoverLayoutTest, NameBandScalesWithTheBook)
{
    const QVClassCourseLayout designed(3 * 95 + 2 * 35 + 2 * 22, 1);
    EXPECT_DOUBLE_EQ(designed.bookWidth(), 95);
    EXPECT_DOUBLE_EQ(designed.bookHeight(), 131);
    EXPECT_EQ(designed.plainCoverLabelFrame(), QRectF(15, 81, 80, 30));
    EXPECT_DOUBLE_EQ(designed.plainCoverFontSize(), 16);
    const QVClassCourseLayout narrow(320, 1);
    EXPECT_DOUBLE_EQ(narrow.plainCoverFontSize(), 16 * (206.0 / 3 * 131 / 95) / 131);
    EXPECT_DOUBLE_EQ(narrow.plainCoverLabelFrame().width(), 206.0 / 3 - 15);
}

} // namespace
