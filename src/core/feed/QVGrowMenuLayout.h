#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariantList>

// The measures and rules of the growth page's floating menu and its two pop-ups of its own, without
// widgets: the column of four buttons, the summary list's panel, rows and choices, and the label
// menu's column of circular buttons and its marks. The views place and time themselves by these.
//
// Both columns come in with the same fan: button i moves in over 0.2 − 0.04·i seconds after a delay of
// 0.04·i, so that every button arrives at 0.2 s; all but the first ease in.
class QVGrowMenuLayout
{
public:
    // ---- the floating menu
    static constexpr int kMenuButtonCount = 4;
    static constexpr qreal kMenuButtonSide = 50;
    static constexpr qreal kMenuImageSide = 45;
    static constexpr qreal kMenuX = 3;
    static constexpr int kFirstButtonTag = 20;
    static constexpr double kHideSeconds = 0.3;
    static constexpr double kFanSeconds = 0.2;
    static constexpr double kFanStepSeconds = 0.04;

    // ---- the summary list
    static constexpr qreal kSummaryRowHeight = 30;
    static constexpr qreal kSummaryPanelWidth = 140;
    static constexpr qreal kSummaryBottomGap = 5;
    static constexpr double kSummarySlideSeconds = 0.3;
    static constexpr double kSummaryCloseSeconds = 0.3;
    static constexpr const char *kShowAllTitle = "显示全部";

    // ---- the label menu
    static constexpr int kMostLabels = 5;
    static constexpr qreal kLabelColumnX = 5;
    static constexpr qreal kLabelStep = 50;
    static constexpr qreal kLabelButtonSide = 45;
    static constexpr double kLabelCloseSeconds = 0.3;

    // One button's move in a fan.
    struct Slide
    {
        int tag = 0;
        QPointF to;
        double seconds = 0;
        double delaySeconds = 0;
        bool easeIn = false;
    };

    // The menu's frame on a screen: 50 wide, its bottom 50 above the screen's bottom.
    static QRectF menuFrame(const QSizeF &screen);
    // Button `index`'s frame in the menu: in place, or moved out to the left while the menu is hidden.
    static QRectF menuButtonFrame(int index, bool shown);
    // The fan of `count` buttons placed `step` apart from the top of their column.
    static QList<Slide> fan(int count, qreal step);

    // The summary list of `rowCount` rows ("显示全部" included) on a screen `screenHeight` high.
    static qreal summaryPanelHeight(int rowCount, qreal screenHeight);
    static bool summaryScrolls(int rowCount, qreal screenHeight);
    // The panel just outside the left edge (before the slide) or in place, its bottom 5 above the
    // screen's bottom.
    static QRectF summaryPanelFrame(int rowCount, const QSizeF &screen, bool shown);
    // The label colour of `row` of `rowCount`: rows shade from the bottom up, every component held
    // within 0…255 however many rows there are.
    static QColor summaryRowColor(int row, int rowCount);
    // The list's rows: "显示全部", then the entries.
    static QVariantList summaryRows(const QVariantList &entries);
    // What choosing `row` of `rows` hands back: nothing for "显示全部", the last entry alone, any other
    // entry with the one after it (the older summary that opens its period).
    static QVariantList summaryChoice(const QVariantList &rows, int row);

    // The label menu: how many buttons `labelCount` labels get (none past five), the column's frame in
    // `area`, and label button `index`'s frame in the column, out to its left or in place.
    static int labelButtonCount(int labelCount);
    static QRectF labelColumnFrame(const QRectF &area, int labelCount);
    static QRectF labelButtonFrame(int index, bool shown);
    static QColor labelMarkColor();
    // For each offered label, whether it opens marked: some label of `marked` has its "name".
    static QList<bool> labelMarks(const QVariantList &offered, const QVariantList &marked);
    // `marked` after a tap on offered label `index` that marks it (appended) or unmarks it (every
    // marked label of its name taken out).
    static QVariantList toggleLabel(const QVariantList &offered, const QVariantList &marked, int index,
                                    bool nowMarked);
};
