#include <gtest/gtest.h>

#include <QImage>

#include "WidgetsTestSupport.h"
#include "platform/ui/TextField.h"
#include "support/Pump.h"
#include "widgets/QVSearchBar.h"

namespace {

using namespace widgets_test;

class SearchBarTest : public WidgetsFixture, public ::testing::WithParamInterface<QSizeF>
{
};

// The rows of `picture` (a white field) that hold a visibly darker pixel within columns [left, right).
QList<int> inkedRows(const QImage &picture, int left, int right)
{
    QList<int> rows;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = left; x < right; ++x) {
            if (qGray(picture.pixel(x, y)) < 200) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

// The magnifier before the text shows whole, centred in the field, as the contact books' bars draw it.
// A magnifier view lower than its picture shows a one-pixel slice: two dots where the ring crosses it.
TEST_P(SearchBarTest, MagnifierShowsWhole)
{
    platform::ui::Window *shown = showWindow(GetParam());
    auto *bar = new QVSearchBar(QRectF(0, 0, GetParam().width(), 44));
    shown->addSubview(bar);
    bar->show();
    support::pumpEvents();

    platform::ui::TextField *field = bar->textField();
    const QImage picture = field->grab().toImage().scaled(field->size());
    const QList<int> rows = inkedRows(picture, 0, int(QVSearchBar::kIconWidth));
    ASSERT_FALSE(rows.isEmpty()) << "no magnifier drawn";
    // The glyph is 18 points square; its ring and handle span most of that.
    EXPECT_GE(rows.last() - rows.first() + 1, 12);
    const int above = rows.first();
    const int below = picture.height() - 1 - rows.last();
    EXPECT_LE(qAbs(above - below), 3) << "above " << above << ", below " << below;
}

INSTANTIATE_TEST_SUITE_P(Phones, SearchBarTest, ::testing::Values(QSizeF(375, 667), QSizeF(320, 568)));

} // namespace
