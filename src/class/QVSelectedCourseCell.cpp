/*
 * Lays out a table row as labels of equal width, one for each timetable column, and fills them
 * from a course record. The constructor creates and tags the labels once; setViewWithInfo finds
 * them again by tag through labelWithIndex, so a reused cell only gets new texts.
 */
#include "class/QVSelectedCourseCell.h"

#include "core/class/QVSyllabusTool.h"
#include "platform/ui/Label.h"

using namespace platform::ui;

QVSelectedCourseCell::QVSelectedCourseCell(qreal width, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    // A width of 360 over four columns gives 90 each, with labels starting at 0, 90, 180 and 270.
    const qreal columnWidth = width / QVSyllabusTool::kColumnCount;
    for (int column = 0; column < QVSyllabusTool::kColumnCount; ++column) {
        auto *label = new Label(QRectF(columnWidth * column, 0, columnWidth, kRowHeight));
        label->setTextAlignment(Qt::AlignCenter);
        label->setBackgroundColor(Qt::transparent);
        label->setFont(Label::systemFont(13));
        label->setTextColor(Qt::darkGray);
        label->setTag(kFirstLabelTag + column);
        if (column == QVSyllabusTool::kMarkedColumn) {
            label->setNumberOfLines(0);
            label->setLineBreakMode(Label::LineBreakMode::WordWrap);
        } else {
            label->setAdjustsFontSizeToFitWidth(true);
            label->setMinimumScaleFactor(0.7);
        }
        contentView()->addSubview(label);
    }
}

QVSelectedCourseCell::~QVSelectedCourseCell() = default;

Label *QVSelectedCourseCell::labelWithIndex(int column) const
{
    if (column < 0 || column >= QVSyllabusTool::kColumnCount)
        return nullptr;
    return qobject_cast<Label *>(contentView()->viewWithTag(kFirstLabelTag + column));
}

void QVSelectedCourseCell::setViewWithInfo(const QVariantMap &info)
{
    const QStringList texts = QVSyllabusTool::rowTexts(info);
    // A text missing from the list comes back as an empty string, which also clears what a reused
    // cell showed before.
    for (int column = 0; column < QVSyllabusTool::kColumnCount; ++column)
        labelWithIndex(column)->setText(texts.value(column));
}
