/*
 * Builds and fills one row of a contact list: a photo, a name and up to three tool buttons for
 * phone, message and feed. The constructor creates the subviews once, and a setViewWithInfo
 * overload then fills them from a record and decides which buttons show. Button visibility is the
 * state that ties the parts together: showTools sets it and asks for a layout, and layoutSubviews
 * reads it to decide how wide the name may be. Taps leave the row through the delegate, identified
 * by the button's tag.
 */
#include "messages/QVContactCell.h"

#include <QUrl>

#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "messages/QVContactCellDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
constexpr qreal kContactCellPhotoSize = 34;
constexpr qreal kContactCellPhotoX = 10;
constexpr qreal kContactCellButtonWidth = 40;
// The name starts 8 after the photo's right edge: 10 + 34 + 8 = 52.
constexpr qreal kContactCellNameX = kContactCellPhotoX + kContactCellPhotoSize + 8;
constexpr qreal kContactCellLineInset = 12;

// A key the record lacks reaches textValue as an invalid QVariant, since QVariantMap::value
// returns a default-constructed one.
QString contactCellText(const QVariantMap &record, const char *key)
{
    return VariantValue::textValue(record.value(QString::fromLatin1(key)));
}
} // namespace

QVContactCell::QVContactCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_userImageView = new ImageView();
    // Aspect fill lets a picture that isn't square spill over the frame, so the clipping set next
    // is what keeps it inside the photo square.
    m_userImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_userImageView->setClipsToBounds(true);
    m_userImageView->setCornerRadius(4);
    contentView()->addSubview(m_userImageView);

    m_userNameLabel = new Label();
    m_userNameLabel->setFont(QVLook::textFont());
    m_userNameLabel->setTextColor(QVLook::titleTextColor());
    // A long "name - courses" keeps its size: it goes on to a second line, and ends with "…" only past
    // that.
    m_userNameLabel->setNumberOfLines(2);
    contentView()->addSubview(m_userNameLabel);

    // The lambda captures the button pointer by value, so one handler serves all three buttons and
    // tells them apart by tag.
    auto makeButton = [this](const char *image, int tag) {
        auto *button = new Button();
        button->setImage(Image::named(QString::fromLatin1(image)));
        button->setTag(tag);
        button->addTarget(
            this, [this, button] { toolButtonPressed(button); }, Control::TouchUpInside);
        contentView()->addSubview(button);
        return button;
    };
    m_phoneButton = makeButton("contact_phone", kPhoneButton);
    m_sendMessageButton = makeButton("contact_message", kMessageButton);
    m_userWeiboButton = makeButton("contact_weibo", kWeiboButton);

    m_phoneLine = new View();
    m_phoneLine->setBackgroundColor(QVLook::lineColor());
    m_phoneLine->setTag(kPhoneLineTag);
    contentView()->addSubview(m_phoneLine);
    m_toolLine = new View();
    m_toolLine->setBackgroundColor(QVLook::lineColor());
    m_toolLine->setTag(kToolLineTag);
    contentView()->addSubview(m_toolLine);
}

void QVContactCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    const qreal height = bounds.height();
    // Centred vertically: in a row 50 high the photo's top is at (50 - 34) / 2 = 8.
    m_userImageView->setFrame(QRectF(kContactCellPhotoX, (height - kContactCellPhotoSize) / 2,
                                     kContactCellPhotoSize, kContactCellPhotoSize));
    // Feed, message and phone from the right edge; the hairline before each of the first two.
    const qreal weiboX = bounds.width() - kContactCellButtonWidth;
    // With a content width of 320, feed starts at 280, message at 240 and phone at 200. The slots
    // are fixed, so hiding a button doesn't move the others.
    const qreal messageX = weiboX - kContactCellButtonWidth;
    const qreal phoneX = messageX - kContactCellButtonWidth;
    m_userWeiboButton->setFrame(QRectF(weiboX, 0, kContactCellButtonWidth, height));
    m_sendMessageButton->setFrame(QRectF(messageX, 0, kContactCellButtonWidth, height));
    m_phoneButton->setFrame(QRectF(phoneX, 0, kContactCellButtonWidth, height));
    // The line stops 12 short of the top and bottom, so it is 26 high in a row of 50.
    m_toolLine->setFrame(QRectF(weiboX, kContactCellLineInset, 0.5, height - 2 * kContactCellLineInset));
    m_phoneLine->setFrame(QRectF(messageX, kContactCellLineInset, 0.5, height - 2 * kContactCellLineInset));
    // The name takes the room the visible buttons leave.
    const qreal nameEnd = !m_phoneButton->isHidden()         ? phoneX
                          : !m_sendMessageButton->isHidden() ? messageX
                          : !m_userWeiboButton->isHidden()   ? weiboX
                                                             : bounds.width() - 10;
    // The name ends at the leftmost visible button. At a width of 320 it gets 200 - 52 = 148 with
    // the phone shown, 188 without it, and 258 when no button shows.
    m_userNameLabel->setFrame(QRectF(kContactCellNameX, 0, nameEnd - kContactCellNameX, height));
}

// Only the stored photo address is dropped here; name, picture and button visibility stay as they
// were until the next setViewWithInfo call.
void QVContactCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    m_photoUrl.clear();
}

void QVContactCell::fillNameAndPhoto(const QVariantMap &info, bool isTeacher)
{
    m_isTeacher = isTeacher;
    // Both texts go into a single arg call, so a "%2" inside a name is not taken for a
    // placeholder.
    m_userNameLabel->setText(isTeacher ? QStringLiteral("%1 - %2").arg(contactCellText(info, "name"),
                                                                       contactCellText(info, "courseName"))
                                       : contactCellText(info, "name"));
    // The creation time stands in when a record has no update time. As part of the photo's
    // address, a new time yields a new address for the same person.
    const QString time = contactCellText(info, "updateTime").isEmpty() ? contactCellText(info, "createTime")
                                                                       : contactCellText(info, "updateTime");
    const QString schoolId = QString::number(QVUserTool::currentSchoolId());
    // Teacher and student photos differ in folder and in how the id is written: a teacher's is
    // used as text, a student's is first converted to an integer.
    m_photoUrl =
        isTeacher
            ? QStringLiteral("%1file/%2/teacher/%3.jpg?time=%4")
                  .arg(QVConfigrationTool::schoolRoot(), schoolId, contactCellText(info, "id"), time)
            : QStringLiteral("%1file/%2/student/%3.jpg?time=%4")
                  .arg(QVConfigrationTool::schoolRoot(), schoolId,
                       QString::number(VariantValue::integerValue(info.value(QStringLiteral("id")))), time);
    m_userImageView->setImageWithUrl(QUrl(m_photoUrl), Image::named(QStringLiteral("class_contact_default")));
}

// The phone has its own switch, while message and feed share one. Each line is hidden along with
// its button, and the layout request is needed because the name's width depends on what is
// visible.
void QVContactCell::showTools(bool phone, bool others)
{
    m_phoneButton->setHidden(!phone);
    m_phoneLine->setHidden(!phone);
    m_sendMessageButton->setHidden(!others);
    m_userWeiboButton->setHidden(!others);
    m_toolLine->setHidden(!others);
    setNeedsLayout();
}

// In the forward type the row has no buttons. Otherwise message and feed show, and the phone only
// if the contact or the current user is a teacher, so a user who isn't a teacher gets no phone
// button on a student's row.
void QVContactCell::setViewWithInfo(const QVariantMap &info, bool isTeacher, int contactType)
{
    fillNameAndPhoto(info, isTeacher);
    if (contactType == kForwardType) {
        showTools(false, false);
        return;
    }
    showTools(isTeacher || QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher, true);
}

void QVContactCell::setViewWithInfo(const QVariantMap &info, bool isTeacher)
{
    fillNameAndPhoto(info, isTeacher);
    showTools(false, false);
}

// The delegate receives this cell and the pressed button's tag; without a delegate the tap does
// nothing.
void QVContactCell::toolButtonPressed(Button *button)
{
    if (m_delegate && button)
        m_delegate->contactCellClickedAtIndex(this, button->tag());
}
