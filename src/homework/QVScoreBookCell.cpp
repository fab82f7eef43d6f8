/*
 * Draws one score row as equal columns of centred labels under a single grid. The constructor
 * creates the labels once and tags them by column; setViewWithInfo() later finds them through
 * labelWithIndex() and refills them, so a reused cell needs no new views.
 */
#include "homework/QVScoreBookCell.h"

#include "core/QVUserTool.h"
#include "core/homework/QVScoreBookTool.h"
#include "platform/ui/Label.h"
#include "widgets/QVGridLinesView.h"

using namespace platform::ui;

namespace {
const QColor kScoreCellBorderColor(200, 200, 200);
const QColor kScoreCellStripeColor(244, 254, 255);
} // namespace

QVScoreBookCell::QVScoreBookCell(qreal width, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    setBackgroundColor(Qt::white);
    contentView()->setBackgroundColor(Qt::white);
    // Columns share the width evenly: 375 pt over five columns gives 75 each, so column 2 starts
    // at 150.
    const qreal columnWidth = width / QVScoreBookTool::kColumnCount;
    for (int column = 0; column < QVScoreBookTool::kColumnCount; ++column) {
        auto *label = new Label(QRectF(columnWidth * column, 0, columnWidth, kRowHeight));
        label->setTag(kFirstLabelTag + column);
        label->setNumberOfLines(2);
        label->setFont(Label::systemFont(12));
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.6);
        label->setTextAlignment(Qt::AlignCenter);
        label->setBackgroundColor(Qt::white);
        contentView()->addSubview(label);
    }
    // One grid over the row's labels: a row draws its sides and its foot, the header above the list
    // the top line.
    contentView()->addSubview(new QVGridLinesView(
        QRectF(0, 0, width, kRowHeight), QVScoreBookTool::kColumnCount, 1, kScoreCellBorderColor,
        QVGridLinesView::LeftEdge | QVGridLinesView::RightEdge | QVGridLinesView::BottomEdge));
}

QVScoreBookCell::~QVScoreBookCell() = default;

// Finds the label by the tag given in the constructor, so column 3 is tag 1003. The range check
// keeps other tags from being looked up.
Label *QVScoreBookCell::labelWithIndex(int column) const
{
    if (column < 0 || column >= QVScoreBookTool::kColumnCount)
        return nullptr;
    return qobject_cast<Label *>(contentView()->viewWithTag(kFirstLabelTag + column));
}

// Overwrites the background and text of each column, so nothing of the row a reused cell showed
// before remains. Row 0 is white, row 1 striped.
void QVScoreBookCell::setViewWithInfo(const QVariantMap &info, int row)
{
    const QColor background = row % 2 == 1 ? kScoreCellStripeColor : QColor(Qt::white);
    for (QWidget *child : contentView()->subviews())
        if (auto *label = qobject_cast<Label *>(child))
            label->setBackgroundColor(background);
    const int userType = QVUserTool::currentUserType();
    // The loop stays within the columns the constructor filled, so the lookup does not hit the
    // null case.
    for (int column = 0; column < QVScoreBookTool::kColumnCount; ++column)
        labelWithIndex(column)->setText(QVScoreBookTool::cellText(info, column, userType));
}
