/*
 * Draws one homework record as a card whose height follows its text and optional picture. The
 * constructor creates the views once, with fixed horizontal places and provisional vertical ones;
 * setViewWithNewsInfo then refills them for each record, working downwards with a running top edge
 * through text, picture and tool bar. The three buttons share buttonPressed, which hands the card
 * and the button's tag to the delegate. As cards are reused, each fill has to set again whatever
 * an earlier record may have changed, hidden states included.
 */
#include "homework/QVHomeSchoolEduCell.h"

#include <QDateTime>

#include "core/QVConfigrationTool.h"
#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/homework/QVOlderHomework.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "widgets/QVPreviewImageView.h"
#include "widgets/QVUserToolView.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;

namespace {
// Left edge of the text and the picture. The course label spans 10 to 75, so 85 leaves a gap of 10
// beside it.
constexpr qreal kEduCellTextX = 85;

// Both title colours are set here, so a later setSelected is enough to change the look. The tag is
// what the delegate will receive for a press.
Button *eduCellToolButton(const QRectF &frame, int tag)
{
    auto *button = new Button(frame);
    button->setTag(tag);
    button->titleLabel()->setFont(QVLook::captionFont());
    button->setTitleColor(QVLook::mutedColor());
    button->setTitleColor(QVLook::tintColor(), Button::StateSelected);
    return button;
}

Label *eduCellLabel(const QRectF &frame, const QFont &font, const QColor &color)
{
    auto *label = new Label(frame);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

// The teacher's name under the course's mark.
QRectF teacherUnderCourse()
{
    // The 20 is the height of the course label, so the name begins exactly where that label ends.
    return QRectF(10, QVOlderHomework::kCardTextTop + 20, 65, 16);
}
} // namespace

QVHomeSchoolEduCell::QVHomeSchoolEduCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    const qreal width = Window::keyScreenSize().width();
    m_leftColorView = new View(QRectF(0, 0, 4, 40));
    contentView()->addSubview(m_leftColorView);
    m_dateLabel = eduCellLabel(QRectF(10, 10, 80, 20), QVLook::captionFont(), QVLook::titleTextColor());
    contentView()->addSubview(m_dateLabel);
    m_timeLabel = eduCellLabel(QRectF(90, 10, 50, 20), QVLook::captionFont(), QVLook::mutedColor());
    contentView()->addSubview(m_timeLabel);
    // Placed from the right edge: on a screen 320 wide it spans 270 to 310, leaving a margin of
    // 10.
    m_deleteButton = new Button(QRectF(width - 50, 5, 40, 30));
    m_deleteButton->setTag(QVOlderHomework::kDeleteTag);
    m_deleteButton->setTitle(QStringLiteral("删除"));
    m_deleteButton->setTitleColor(QVLook::alertRedColor());
    m_deleteButton->titleLabel()->setFont(QVLook::captionFont());
    contentView()->addSubview(m_deleteButton);

    m_courseNameLabel =
        eduCellLabel(QRectF(10, QVOlderHomework::kCardTextTop, 65, 20), QVLook::captionFont(), Qt::white);
    m_courseNameLabel->setTextAlignment(Qt::AlignCenter);
    m_courseNameLabel->setCornerRadius(3);
    m_courseNameLabel->setClipsToBounds(true);
    contentView()->addSubview(m_courseNameLabel);
    m_teacherNameLabel = eduCellLabel(teacherUnderCourse(), QVLook::captionFont(), QVLook::mutedColor());
    m_teacherNameLabel->setTextAlignment(Qt::AlignCenter);
    contentView()->addSubview(m_teacherNameLabel);

    // The height is a placeholder that each fill replaces with the measured one. The width must
    // stay the one used for measuring, or the text would break into other lines than were counted.
    m_contentLabel =
        eduCellLabel(QRectF(kEduCellTextX, QVOlderHomework::kCardTextTop,
                            width - QVOlderHomework::kCardTextInset, QVOlderHomework::kMinimumTextHeight),
                     QVLook::bodyFont(), QVLook::titleTextColor());
    m_contentLabel->setNumberOfLines(0);
    // Matches Wrap::Characters in the measurement; another wrapping rule here could need more
    // lines than the measured height holds.
    m_contentLabel->setLineBreakMode(Label::LineBreakMode::CharWrap);
    m_contentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    contentView()->addSubview(m_contentLabel);

    // A square whose top is 0 for now; setViewWithNewsInfo moves it below the text when the record
    // has a picture.
    m_courseImageView = new QVPreviewImageView(
        QRectF(kEduCellTextX, 0, QVOlderHomework::kCardPictureHeight, QVOlderHomework::kCardPictureHeight));
    m_courseImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_courseImageView->setClipsToBounds(true);
    contentView()->addSubview(m_courseImageView);

    m_bottomToolView = new View(QRectF(0, 0, width, QVOlderHomework::kCardToolBarHeight));
    m_bottomToolView->setBackgroundColor(Qt::white);
    contentView()->addSubview(m_bottomToolView);
    // The two buttons split the bar in halves: at a width of 360, finish covers 0 to 180 and
    // comment 180 to 360.
    m_finishButton = eduCellToolButton(QRectF(0, 0, width / 2, QVOlderHomework::kCardToolBarHeight),
                                       QVOlderHomework::kFinishTag);
    m_commentButton = eduCellToolButton(QRectF(width / 2, 0, width / 2, QVOlderHomework::kCardToolBarHeight),
                                        QVOlderHomework::kCommentTag);
    m_bottomToolView->addSubview(m_finishButton);
    m_bottomToolView->addSubview(m_commentButton);
    m_bottomToolView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(width / 2, 8, 0.5, 16)));
    // The lambda copies the button pointer, so each connection keeps its own button after the loop
    // has moved on.
    for (Button *button : {m_finishButton, m_commentButton, m_deleteButton})
        button->addTarget(
            this, [this, button] { buttonPressed(button); }, Control::TouchUpInside);
}

QVHomeSchoolEduCell::~QVHomeSchoolEduCell() = default;

void QVHomeSchoolEduCell::setPViewController(ZRMyViewController *controller)
{
    // Held through a QPointer: the card does not keep the controller alive, and reads null once it
    // has been destroyed.
    m_pViewController = controller;
}

// The lower line starts at 31.5 and is 0.5 thick, so it ends at 32 from the bar's top. Each call
// adds two more views, hence once per card and not once per fill.
void QVHomeSchoolEduCell::addToolLine()
{
    const qreal width = Window::keyScreenSize().width();
    m_bottomToolView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 0, width, 0.5)));
    m_bottomToolView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 31.5, width, 0.5)));
}

// The section is ignored. The order of the steps matters, since the place of each lower part
// depends on the height of those above it.
void QVHomeSchoolEduCell::setViewWithNewsInfo(const QVariantMap &info, int, int row)
{
    m_info = info;
    const qreal width = Window::keyScreenSize().width();
    // The colour follows the row number, not the record, so the same homework can change colour
    // when the list shifts. The strip and the course label share it.
    const QColor color = QVUserTool::color4InLeftCellWithTag(row);
    m_leftColorView->setBackgroundColor(color);
    m_courseNameLabel->setBackgroundColor(color);

    // createTime counts milliseconds since 1970 and is shown in local time: 90000000 is 25 hours,
    // which in UTC reads 1970/01/02 and 01:00.
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(
        qint64(VariantValue::doubleValue(info.value(QStringLiteral("createTime")))));
    m_dateLabel->setText(created.toString(QStringLiteral("yyyy/MM/dd")));
    m_timeLabel->setText(created.toString(QStringLiteral("HH:mm")));
    // The course and the teacher fit beside the shortest text (30 pt): a homework without a course
    // shows no empty mark.
    m_courseNameLabel->setText(VariantValue::textValue(info.value(QStringLiteral("courseName"))));
    const bool hasCourse = !m_courseNameLabel->text().isEmpty();
    m_courseNameLabel->setHidden(!hasCourse);
    m_teacherNameLabel->setText(VariantValue::textValue(info.value(QStringLiteral("createTeacherName"))));
    // Alone, the teacher's name takes the course's place beside the text's first line, not the place
    // under it that is left only 30 pt above the tool bar's line.
    m_teacherNameLabel->setFrame(hasCourse ? teacherUnderCourse() : m_courseNameLabel->frame());

    const QString text = VariantValue::textValue(info.value(QStringLiteral("description")));
    m_contentLabel->setText(text);
    // Starts from the label's present frame and changes only the height, so its position and width
    // survive reuse.
    QRectF frame = m_contentLabel->frame();
    const qreal textHeight = QVTextMeasurer::current().heightOfText(text, m_contentLabel->font(),
                                                                    width - QVOlderHomework::kCardTextInset,
                                                                    QVTextMeasurer::Wrap::Characters);
    frame.setHeight(textHeight);
    m_contentLabel->setFrame(frame);
    // The label keeps its measured height, but the next part is placed as if the text had at least
    // the minimum. With a minimum of 30, a text of 18 advances by 30 and one of 54 by 54, plus the
    // spacing.
    qreal top = frame.y() + qMax(textHeight, QVOlderHomework::kMinimumTextHeight) + QVOlderHomework::kSpacing;

    if (QVOlderHomework::hasPicture(info)) {
        const QString root = QVConfigrationTool::schoolRoot();
        const qint64 schoolId = QVUserTool::currentSchoolId();
        m_courseImageView->setUrl(QVOlderHomework::pictureUrl(root, schoolId, info));
        m_courseImageView->setPreUrl(QVOlderHomework::largePictureUrl(root, schoolId, info));
        // Looked up at each fill, so the picture gets the controller on top at that moment, or
        // null if the owner has gone.
        m_courseImageView->setPViewController(
            m_pViewController ? m_pViewController->currentTopViewController() : nullptr);
        m_courseImageView->setHidden(false);
        QRectF pictureFrame = m_courseImageView->frame();
        pictureFrame.moveTop(top);
        m_courseImageView->setFrame(pictureFrame);
        // For a QRectF, bottom() is exactly top plus height, so the spacing is added to the true
        // lower edge.
        top = pictureFrame.bottom() + QVOlderHomework::kSpacing;
    } else {
        // A reused card may still show an earlier record's picture. Hiding it without advancing
        // top puts the tool bar straight under the text.
        m_courseImageView->setHidden(true);
    }
    QRectF toolFrame = m_bottomToolView->frame();
    toolFrame.moveTop(top);
    m_bottomToolView->setFrame(toolFrame);
    // The coloured strip ends where the tool bar begins, whatever the height of the card.
    m_leftColorView->setFrame(QRectF(0, 0, 4, top));

    const int userType = QVUserTool::currentUserType();
    const QVOlderHomework::FinishButton finish = QVOlderHomework::finishButton(info, userType);
    m_finishButton->setTitle(finish.title);
    m_finishButton->setSelected(finish.selected);
    // Kept beside the button's title because the controller later reads it through didFinished()
    // to choose what a press on the finish button does.
    m_didFinished = finish.didFinished;
    m_deleteButton->setHidden(!QVOlderHomework::showsHomeworkDelete(userType));
    m_commentButton->setTitle(QVOlderHomework::commentButtonTitle(info));
}

// The tag is passed on untouched; its meaning is decided by the receiver. Without a delegate the
// press is dropped.
void QVHomeSchoolEduCell::buttonPressed(Button *button)
{
    if (m_delegate)
        m_delegate(this, button->tag());
}
