/*
 * Builds a header bar of two-line column titles from labels and thin line views, with every frame
 * and title font size taken from QVElectiveColumns. layoutTitles() works in two passes, titles
 * first and lines second, and stores the views in the member lists behind the accessors.
 */
#include "class/QVElectiveHeadView.h"

#include "core/class/QVElectiveColumns.h"
#include "platform/ui/Label.h"

using namespace platform::ui;

namespace {
const QColor kElectiveHeadTitleColor(69, 69, 69);
const QColor kElectiveHeadMarkedColor(253, 153, 11);

Label *electiveHeadLabel(const QRectF &frame, const QString &text, qreal fontSize, const QColor &background)
{
    auto *label = new Label(frame);
    label->setText(text);
    label->setFont(Label::systemFont(fontSize));
    label->setTextAlignment(Qt::AlignLeft);
    label->setBackgroundColor(background);
    label->setTextColor(Qt::white);
    label->setAdjustsFontSizeToFitWidth(true);
    // Limits the shrinking allowed above: a 10 point title may go down to 7 points.
    label->setMinimumScaleFactor(0.7);
    return label;
}
} // namespace

QVElectiveHeadView::QVElectiveHeadView(const QRectF &frame, QWidget *parent) : View(frame, parent) {}

QVElectiveHeadView::~QVElectiveHeadView() = default;

// Meant for one call per view: it appends to the lists and removes nothing, so columnCount() would
// grow with a second call. An empty `upper` adds nothing.
void QVElectiveHeadView::layoutTitles(const QStringList &upper, const QStringList &lower)
{
    const qreal width = bounds().width();
    const int columns = int(upper.size());
    for (int column = 0; column < columns; ++column) {
        const QColor background =
            column == QVElectiveColumns::kMarkedColumn ? kElectiveHeadMarkedColor : kElectiveHeadTitleColor;
        auto *top = electiveHeadLabel(QVElectiveColumns::upperTitleFrame(width, columns, column),
                                      upper.at(column), QVElectiveColumns::kUpperFontSize, background);
        // value() yields an empty string past the end of `lower`: with three upper titles and two
        // lower ones, column 2 gets a blank lower label.
        auto *bottom = electiveHeadLabel(QVElectiveColumns::lowerTitleFrame(width, columns, column),
                                         lower.value(column), QVElectiveColumns::kLowerFontSize, background);
        addSubview(top);
        addSubview(bottom);
        m_upperLabels << top;
        m_lowerLabels << bottom;
    }
    // The lines go last, so that they stand in front of the titles.
    for (int column = 0; column < columns; ++column) {
        auto *line = new View(QVElectiveColumns::lineFrame(width, columns, column));
        line->setBackgroundColor(QColor::fromRgbF(0.409f, 0.409f, 0.409f));
        line->setUserInteractionEnabled(false);
        addSubview(line);
        m_lines << line;
    }
}
