/*
 * Lays out a course row as a white panel with a cover, a name and a line of menu buttons, and
 * reports presses to a delegate. The constructor builds the views once for a given width;
 * setViewWithInfo() then fills in the course and stores the row index. A press sends that stored
 * index together with the button's tag, so the cell has to be filled again whenever it is reused
 * for another row.
 */
#include "class/QVMyCalssCourseCell.h"

#include "class/QVMyCalssCourseCellDelegate.h"
#include "core/VariantValue.h"
#include "core/class/QVClassCourseTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
constexpr qreal kCourseCellMargin = 10;
constexpr qreal kCourseCellCoverSide = 60;
// The position of a title is its button's tag, so reordering the titles changes which tag a press
// reports. There must be at least kMenuButtonCount entries.
const char *const kCourseCellMenuTitles[] = {"资源", "作业", "错题", "成绩"};
} // namespace

QVMyCalssCourseCell::QVMyCalssCourseCell(qreal width, QWidget *parent)
    : TableViewCell(Style::Default, QStringLiteral("QVMyCalssCourseCell"), parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(QVLook::fieldColor());
    contentView()->setBackgroundColor(Qt::transparent);
    // A cell 320 wide gets a panel of 300, with 10 points free at each side.
    const qreal panelWidth = width - 2 * kCourseCellMargin;
    m_contentDataViewv = new View(QRectF(kCourseCellMargin, 5, panelWidth, kRowHeight - 10));
    m_contentDataViewv->setBackgroundColor(Qt::white);
    m_contentDataViewv->setCornerRadius(3.0);
    m_contentDataViewv->setClipsToBounds(true);
    contentView()->addSubview(m_contentDataViewv);

    m_courseImageView = new ImageView(QRectF(12, 15, kCourseCellCoverSide, kCourseCellCoverSide));
    m_contentDataViewv->addSubview(m_courseImageView);
    const qreal textX = 12 + kCourseCellCoverSide + 12;
    m_courseNameLabel = new Label(QRectF(textX, 12, panelWidth - textX - 12, 24));
    m_courseNameLabel->setFont(QVLook::actionFont(true));
    m_courseNameLabel->setTextColor(QVLook::titleTextColor());
    m_contentDataViewv->addSubview(m_courseNameLabel);

    const qreal gap = 6;
    // The buttons share what is left beside the cover: for a panel of 300 and textX 84, (300 - 84
    // - 12 - 18) / 4 = 46.5. The last one then ends at 288, 12 points before the panel's edge.
    const qreal buttonWidth = (panelWidth - textX - 12 - gap * (kMenuButtonCount - 1)) / kMenuButtonCount;
    for (int tag = 0; tag < kMenuButtonCount; ++tag) {
        auto *button = new Button(QRectF(textX + tag * (buttonWidth + gap), 46, buttonWidth, 30));
        button->setTitle(QString::fromUtf8(kCourseCellMenuTitles[tag]));
        button->setTitleColor(QVLook::tintColor());
        button->titleLabel()->setFont(QVLook::bodyFont());
        button->setBorderWidth(1);
        button->setBorderColor(QVLook::tintColor());
        button->setCornerRadius(4);
        button->setTag(tag);
        button->addTarget(
            this, [this](Button *sender) { menuButtonPressed(sender); }, Control::TouchUpInside);
        m_contentDataViewv->addSubview(button);
        m_menuButtons << button;
    }
}

QVMyCalssCourseCell::~QVMyCalssCourseCell() = default;

void QVMyCalssCourseCell::setViewWithInfo(const QVariantMap &info, int row)
{
    const QString name = VariantValue::textValue(info.value(QStringLiteral("courseName")));
    m_courseNameLabel->setText(name);
    m_courseImageView->setImage(Image::named(QVClassCourseTool::rowCoverImageName(name)));
    m_row = row;
}

// Without a delegate, or with one that declines, the press is dropped. The delegate is a plain
// pointer, so it has to outlive the cell or be reset first.
void QVMyCalssCourseCell::menuButtonPressed(Button *button)
{
    if (button && m_delegate && m_delegate->respondsToClassCourseCellIndex())
        m_delegate->classCourseCellIndex(m_row, button->tag());
}
