/*
 * Builds one table row whose views are created once and then placed and filled separately. The
 * constructor gives the labels and buttons no width, so layoutSubViewFrame has to run before they
 * can be seen; it takes the columns from QVElectiveColumns for the stored width and user type.
 * setViewWithInfo writes one course into the row and tags the buttons with the row number, from
 * which an action that receives the button can tell the course.
 */
#include "class/QVCanSelectedCourseCell.h"

#include "core/VariantValue.h"
#include "core/class/QVElectiveColumns.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

namespace {
// Equal to kSeparatorY, so the views end where the 0.5 line begins and both together fill the row
// height of 45.
constexpr qreal kCanSelectedViewHeight = 44.5;

// The label comes back without a parent; the constructor hands it to the content view.
Label *canSelectedLabel(qreal fontSize, int lines)
{
    auto *label = new Label(QRectF(0, 0, 0, kCanSelectedViewHeight));
    label->setFont(Label::systemFont(fontSize));
    label->setTextColor(QVLook::titleTextColor());
    label->setTextAlignment(Qt::AlignCenter);
    label->setNumberOfLines(lines);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.7);
    return label;
}

void replaceButtonAction(Button *button, QObject *target, QVCanSelectedCourseCell::ButtonAction action)
{
    // The removal has to come first, as after the add it would take away the new action too. It
    // names the target, so actions added for other objects stay.
    button->removeTarget(target, Control::TouchUpInside);
    button->addTarget(target, std::move(action), Control::TouchUpInside);
}
} // namespace

QVCanSelectedCourseCell::QVCanSelectedCourseCell(qreal width, int userType, const QString &reuseIdentifier,
                                                 QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent), m_width(width), m_userType(userType)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    contentView()->setBackgroundColor(Qt::white);
    m_courseNameLabel = canSelectedLabel(14, 2);
    m_courseTimeLabel = canSelectedLabel(12, 0);
    m_courseTimeLabel->setLineBreakMode(Label::LineBreakMode::WordWrap);
    m_courseDetailButton = new Button(QRectF(0, 0, 0, kCanSelectedViewHeight));
    m_courseDetailButton->setImage(Image::named(QStringLiteral("class_course_detail")));
    m_numberButton = new Button(QRectF(0, 0, 0, kCanSelectedViewHeight));
    m_numberButton->setTitleColor(QVLook::tintColor());
    m_numberButton->titleLabel()->setFont(Label::systemFont(15, true));
    m_courseSelectedButton = new Button(QRectF(0, 0, 0, kCanSelectedViewHeight));
    m_courseSelectedButton->setImage(Image::named(QStringLiteral("class_course_select")));
    m_courseSelectedButton->setImage(Image::named(QStringLiteral("class_course_select_s")),
                                     Control::StateSelected);
    // The casts give the braced list one element type; with mixed Label and Button pointers the
    // loop would not compile.
    for (View *view : {static_cast<View *>(m_courseNameLabel), static_cast<View *>(m_courseDetailButton),
                       static_cast<View *>(m_courseTimeLabel), static_cast<View *>(m_numberButton),
                       static_cast<View *>(m_courseSelectedButton)})
        contentView()->addSubview(view);
    contentView()->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, kSeparatorY, width, 0.5)));
}

QVCanSelectedCourseCell::~QVCanSelectedCourseCell() = default;

// The time's font is a sixth of the column width, capped at 12. A width of 320 in five equal
// columns gives 64 each and a font of about 10.7; from a column of 72 upwards it stays at 12.
void QVCanSelectedCourseCell::layoutSubViewFrame()
{
    const QVElectiveColumns::RowColumns columns = QVElectiveColumns::choiceRowColumns(m_width, m_userType);
    const auto place = [&columns](View *view, qreal x) {
        // Only x and width change; y and height keep the 0 and 44.5 from the constructor.
        view->setFrame(QRectF(x, view->frame().y(), columns.width, view->frame().height()));
    };
    place(m_courseNameLabel, 0);
    place(m_courseTimeLabel, columns.timeX);
    place(m_numberButton, columns.numberX);
    place(m_courseDetailButton, columns.detailX);
    place(m_courseSelectedButton, columns.choiceX);
    // A time such as "15:30-16:30" keeps to one line of its column, also on a narrow screen.
    m_courseTimeLabel->setFont(Label::systemFont(qMin(12.0, columns.width / 6)));
    // Both buttons are placed first even if hidden. Whether they show comes from the column
    // result, so the user type is not tested here.
    m_courseDetailButton->setHidden(!columns.showsDetail);
    m_courseSelectedButton->setHidden(!columns.showsChoice);
}

void QVCanSelectedCourseCell::setViewWithInfo(const QVariantMap &info, int row, bool selected)
{
    // A key missing from `info` reaches textValue as an invalid QVariant.
    m_courseNameLabel->setText(VariantValue::textValue(info.value(QStringLiteral("name"))));
    m_courseTimeLabel->setText(VariantValue::textValue(info.value(QStringLiteral("date"))));
    m_numberButton->setTitle(VariantValue::textValue(info.value(QStringLiteral("choosedCount"))));
    // Set on each fill, for true and false alike, so a reused row does not keep the tick of the
    // course it showed before.
    m_courseSelectedButton->setSelected(selected);
    // The tags must be renewed with the content; a reused row would otherwise report its former
    // row number to the actions.
    m_courseDetailButton->setTag(row);
    m_courseSelectedButton->setTag(row);
    m_numberButton->setTag(row);
}

void QVCanSelectedCourseCell::addCourseDetailButtonTarget(QObject *target, ButtonAction action)
{
    replaceButtonAction(m_courseDetailButton, target, std::move(action));
}

void QVCanSelectedCourseCell::addSelectedButtonTarget(QObject *target, ButtonAction action)
{
    replaceButtonAction(m_courseSelectedButton, target, std::move(action));
}

// layoutSubViewFrame does not hide this button, so its action can be reached in the teacher's
// layout as well as the parents'.
void QVCanSelectedCourseCell::addNumberButtonTarget(QObject *target, ButtonAction action)
{
    replaceButtonAction(m_numberButton, target, std::move(action));
}
