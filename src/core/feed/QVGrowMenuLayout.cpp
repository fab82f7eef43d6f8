/*
 * Computes frames, slide timings, colours and list contents for the growth records' menu, summary
 * panel and label buttons. Hidden parts keep their height and vertical place and are shifted left
 * by their own width, so showing them is a purely horizontal move. The summary list puts a "show
 * all" row before the entries, which is why row numbers are one ahead of entry numbers. Labels are
 * matched by name throughout.
 */
#include "core/feed/QVGrowMenuLayout.h"

#include <algorithm>
#include <cmath>

#include <QVariantMap>

#include "core/VariantValue.h"

namespace {
int growMenuComponent(int value)
{
    return std::clamp(value, 0, 255);
}

QString growMenuLabelName(const QVariant &label)
{
    return VariantValue::textValue(label.toMap().value(QStringLiteral("name")));
}

// How many rows fit above the list's margins; more rows scroll.
int growMenuFittingRows(qreal screenHeight)
{
    return int(std::floor((screenHeight - 174) / QVGrowMenuLayout::kSummaryRowHeight));
}
} // namespace

QRectF QVGrowMenuLayout::menuFrame(const QSizeF &screen)
{
    const qreal height = kMenuButtonCount * kMenuButtonSide;
    // The extra button side subtracted here leaves a gap of one button between the menu and the
    // bottom of the screen.
    return QRectF(kMenuX, screen.height() - height - kMenuButtonSide, kMenuButtonSide, height);
}

QRectF QVGrowMenuLayout::menuButtonFrame(int index, bool shown)
{
    return QRectF(shown ? 0 : -kMenuButtonSide, index * kMenuButtonSide, kMenuButtonSide, kMenuButtonSide);
}

QList<QVGrowMenuLayout::Slide> QVGrowMenuLayout::fan(int count, qreal step)
{
    QList<Slide> slides;
    for (int i = 0; i < count; ++i) {
        Slide slide;
        slide.tag = kFirstButtonTag + i;
        slide.to = QPointF(0, step * i);
        // Whole milliseconds, so the steps add up to the fan's length exactly.
        slide.delaySeconds = std::lround(kFanStepSeconds * 1000 * i) / 1000.0;
        // A later slide loses in duration what it gained in delay, so all of them end together at
        // kFanSeconds. With a fan of 0.3 s and a step of 0.05 s, for example, slide 2 waits 0.1 s
        // and runs for 0.2 s.
        slide.seconds = (std::lround(kFanSeconds * 1000) - std::lround(kFanStepSeconds * 1000 * i)) / 1000.0;
        slide.easeIn = i > 0;
        slides << slide;
    }
    return slides;
}

qreal QVGrowMenuLayout::summaryPanelHeight(int rowCount, qreal screenHeight)
{
    const qreal height = kSummaryRowHeight * rowCount;
    // A list that is too tall is cut to a whole number of rows, so no row is shown in part.
    if (height > screenHeight - 224)
        return kSummaryRowHeight * growMenuFittingRows(screenHeight);
    return height;
}

bool QVGrowMenuLayout::summaryScrolls(int rowCount, qreal screenHeight)
{
    return rowCount > growMenuFittingRows(screenHeight);
}

QRectF QVGrowMenuLayout::summaryPanelFrame(int rowCount, const QSizeF &screen, bool shown)
{
    const qreal height = summaryPanelHeight(rowCount, screen.height());
    return QRectF(shown ? 0 : -kSummaryPanelWidth, screen.height() - kSummaryBottomGap - height,
                  kSummaryPanelWidth, height);
}

QColor QVGrowMenuLayout::summaryRowColor(int row, int rowCount)
{
    // Counts from the bottom, the last row being 1 with the colour (41, 164, 202). Ten rows up
    // from there blue would be 292 and red falls below 0 from 15 on, so the parts are clamped;
    // QColor treats values outside 0 to 255 as invalid.
    const int w = rowCount - row;
    return QColor(growMenuComponent(44 - 3 * w), growMenuComponent(158 + 6 * w),
                  growMenuComponent(192 + 10 * w));
}

QVariantList QVGrowMenuLayout::summaryRows(const QVariantList &entries)
{
    QVariantList rows{QVariantMap{{QStringLiteral("title"), QString::fromUtf8(kShowAllTitle)}}};
    rows << entries;
    return rows;
}

QVariantList QVGrowMenuLayout::summaryChoice(const QVariantList &rows, int row)
{
    // Row 0 is "show all" and gives an empty choice, as does a row outside the list.
    if (row <= 0 || row >= rows.size())
        return {};
    if (row == rows.size() - 1)
        return {rows.at(row)};
    // The entry comes with the one below it. Of four rows, row 1 gives rows 1 and 2, while row 3
    // gives only itself.
    return {rows.at(row), rows.at(row + 1)};
}

int QVGrowMenuLayout::labelButtonCount(int labelCount)
{
    // Too many labels give no buttons at all rather than the first few, and labelColumnFrame then
    // has no height.
    return labelCount <= kMostLabels ? labelCount : 0;
}

QRectF QVGrowMenuLayout::labelColumnFrame(const QRectF &area, int labelCount)
{
    const int n = labelButtonCount(labelCount);
    return QRectF(kLabelColumnX, area.height() - kLabelStep * n + 2, kLabelStep, kLabelStep * n);
}

QRectF QVGrowMenuLayout::labelButtonFrame(int index, bool shown)
{
    return QRectF(shown ? 0 : -kLabelStep, kLabelStep * index, kLabelButtonSide, kLabelButtonSide);
}

QColor QVGrowMenuLayout::labelMarkColor()
{
    return QColor::fromRgbF(0.091f, 0.504f, 0.93f, 1.0f);
}

QList<bool> QVGrowMenuLayout::labelMarks(const QVariantList &offered, const QVariantList &marked)
{
    // One mark per offered label, in the same order. The break below marks just the first offered
    // label when two share a name.
    QList<bool> marks(offered.size(), false);
    for (const QVariant &label : marked) {
        const QString name = growMenuLabelName(label);
        for (qsizetype i = 0; i < offered.size(); ++i)
            if (growMenuLabelName(offered.at(i)) == name) {
                marks[i] = true;
                break;
            }
    }
    return marks;
}

QVariantList QVGrowMenuLayout::toggleLabel(const QVariantList &offered, const QVariantList &marked, int index,
                                           bool nowMarked)
{
    if (index < 0 || index >= offered.size())
        return marked;
    QVariantList next = marked;
    // nowMarked is the state after the press. Marking appends the offered record, while unmarking
    // removes every entry with its name, even if the other fields differ.
    if (nowMarked) {
        next << offered.at(index);
        return next;
    }
    const QString name = growMenuLabelName(offered.at(index));
    next.removeIf([&name](const QVariant &label) { return growMenuLabelName(label) == name; });
    return next;
}
