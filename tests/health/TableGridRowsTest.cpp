#include <cctype>
#include <functional>
#include <memory>
#include <ostream>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "health/QVParentSecurityCell.h"
#include "homework/QVScoreBookCell.h"
#include "support/LineRuns.h"
#include "widgets/WidgetsTestSupport.h"

namespace {

struct GridRowCase
{
    const char *label;
    std::function<std::unique_ptr<platform::ui::TableViewCell>(qreal width)> make;
    qreal width;
    qreal height;
    int columns;
};

void PrintTo(const GridRowCase &c, std::ostream *os)
{
    *os << c.label;
}

class GridRowsTest : public widgets_test::WidgetsFixture, public ::testing::WithParamInterface<GridRowCase>
{
};

// A table row of equal cells draws one line per divider, one pixel wide, at both phone widths: on a
// line of pixels clear of text there is one run per divider and edge, each a pixel wide. Labels that
// drew their own borders doubled every inner divider, two pixels where the columns fall on fractions.
TEST_P(GridRowsTest, OneLinePerDivider)
{
    const GridRowCase &c = GetParam();
    std::unique_ptr<platform::ui::TableViewCell> cell = c.make(c.width);
    cell->setFrame(QRectF(0, 0, c.width, c.height));
    cell->layoutIfNeeded();
    QImage picture(QSize(int(c.width), int(c.height)), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    // On white: the row is drawn over the list's white, without a window background of its own.
    cell->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QList<QPair<int, int>> runs = support::lineRuns(picture, 3, qRgb(255, 255, 255));
    ASSERT_EQ(runs.size(), c.columns + 1);
    for (const auto &[start, width] : runs)
        EXPECT_EQ(width, 1) << "a divider at x " << start;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GridRowsTest,
    ::testing::Values(
        GridRowCase{
            "security week at 320",
            [](qreal width) { return std::make_unique<QVParentSecurityCell>(QStringLiteral("w"), width); },
            320, QVParentSecurityCell::kHeight, 5},
        GridRowCase{
            "security week at 375",
            [](qreal width) { return std::make_unique<QVParentSecurityCell>(QStringLiteral("w"), width); },
            375, QVParentSecurityCell::kHeight, 5},
        GridRowCase{"score row at 320",
                    [](qreal width) { return std::make_unique<QVScoreBookCell>(width, QStringLiteral("s")); },
                    320, QVScoreBookCell::kRowHeight, 5},
        GridRowCase{"score row at 375",
                    [](qreal width) { return std::make_unique<QVScoreBookCell>(width, QStringLiteral("s")); },
                    375, QVScoreBookCell::kRowHeight, 5}),
    [](const auto &info) {
        std::string name = info.param.label;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
