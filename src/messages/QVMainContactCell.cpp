/*
 * Lays out and fills a person row, and passes its button presses on with the record it was filled
 * from. The two fill methods store the record in m_info and set m_schoolContact, which
 * layoutSubviews later reads to decide where the name starts. Each of the three buttons ends in
 * tellDelegate, so the delegate gets the row, a button index and the record in one call. A fill
 * must come before a press for that record to mean anything.
 */
#include "messages/QVMainContactCell.h"

#include <QUrl>

#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "messages/QVMainContactCellDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
constexpr qreal kPhotoSize = 34;
constexpr qreal kPhotoX = 10;
constexpr qreal kButtonWidth = 44;
// 10 + 34 + 8 = 52: the name starts 8 to the right of the photo's edge.
constexpr qreal kNameX = kPhotoX + kPhotoSize + 8;

QString text(const QVariantMap &record, const char *key)
{
    return VariantValue::textValue(record.value(QString::fromLatin1(key)));
}
} // namespace

QVMainContactCell::QVMainContactCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_userImageButton = new Button();
    // Half the side, 17 of 34, rounds the square photo into a circle.
    m_userImageButton->setCornerRadius(kPhotoSize / 2);
    m_userImageButton->addTarget(
        this, [this] { imageButtonPressed(); }, Control::TouchUpInside);
    contentView()->addSubview(m_userImageButton);

    m_userNameLabel = new Label();
    m_userNameLabel->setFont(QVLook::textFont());
    m_userNameLabel->setTextColor(QVLook::titleTextColor());
    // A long "name - courses" keeps its size: it goes on to a second line, and ends with "…" only past
    // that.
    m_userNameLabel->setNumberOfLines(2);
    contentView()->addSubview(m_userNameLabel);

    m_phoneButton = new Button();
    m_phoneButton->setImage(Image::named(QStringLiteral("contact_phone")));
    m_phoneButton->addTarget(
        this, [this] { phoneButtonPressed(); }, Control::TouchUpInside);
    contentView()->addSubview(m_phoneButton);

    m_messageButton = new Button();
    m_messageButton->setImage(Image::named(QStringLiteral("contact_message")));
    m_messageButton->addTarget(
        this, [this] { messageButtonPressed(); }, Control::TouchUpInside);
    contentView()->addSubview(m_messageButton);

    m_bottomLine = new View();
    m_bottomLine->setBackgroundColor(QVLook::lineColor());
    m_bottomLine->setTag(kBottomLineTag);
    contentView()->addSubview(m_bottomLine);
    m_topLine = new View();
    m_topLine->setBackgroundColor(QVLook::lineColor());
    m_topLine->setTag(kTopLineTag);
    m_topLine->setHidden(true);
    contentView()->addSubview(m_topLine);
}

void QVMainContactCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    m_userImageButton->setFrame(QRectF(kPhotoX, (bounds.height() - kPhotoSize) / 2, kPhotoSize, kPhotoSize));
    // The name takes what the two 44-wide buttons leave. In a row 320 wide with a photo it starts
    // at 52 and is 320 - 52 - 88 = 180 wide, with the phone at 232 and the message at 276. A
    // school contact's name starts at 15 and is 217 wide. Both hairlines start at the same x as
    // the name.
    const qreal nameX = m_schoolContact ? kSchoolContactNameX : kNameX;
    m_userNameLabel->setFrame(QRectF(nameX, 0, bounds.width() - nameX - 2 * kButtonWidth, bounds.height()));
    m_phoneButton->setFrame(QRectF(bounds.width() - 2 * kButtonWidth, 0, kButtonWidth, bounds.height()));
    m_messageButton->setFrame(QRectF(bounds.width() - kButtonWidth, 0, kButtonWidth, bounds.height()));
    m_bottomLine->setFrame(QRectF(nameX, bounds.height() - 0.5, bounds.width() - nameX, 0.5));
    m_topLine->setFrame(QRectF(nameX, 0, bounds.width() - nameX, 0.5));
}

void QVMainContactCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // Drops the previous person's record and photo address, so a row waiting for its next fill no
    // longer reports them.
    m_info.clear();
    m_photoUrl.clear();
}

void QVMainContactCell::setViewWithInfo(const QVariantMap &info, bool isTeacher)
{
    m_schoolContact = false;
    m_info = info;
    // The flag goes into the row's own copy, not the caller's map. The delegate is handed this
    // record and can tell a teacher from a student by it.
    m_info.insert(QStringLiteral("isTeacher"), isTeacher ? 1 : 0);
    m_isTeacher = isTeacher;
    m_userNameLabel->setText(isTeacher
                                 ? QStringLiteral("%1 - %2").arg(text(info, "name"), text(info, "courseName"))
                                 : text(info, "name"));
    // The time of the last update, or of creation if there was none, ends the photo address. A
    // changed time gives a new address, so a picture stored under the old one is not matched.
    // Teacher 12 of school 7 with time 100 gives file/7/teacher/12.jpg?time=100 after the root.
    const QString time =
        text(info, "updateTime").isEmpty() ? text(info, "createTime") : text(info, "updateTime");
    const QString schoolId = QString::number(QVUserTool::currentSchoolId());
    m_photoUrl =
        isTeacher
            ? QStringLiteral("%1file/%2/teacher/%3.jpg?time=%4")
                  .arg(QVConfigrationTool::schoolRoot(), schoolId, text(info, "id"), time)
            : QStringLiteral("%1file/%2/student/%3.jpg?time=%4")
                  .arg(QVConfigrationTool::schoolRoot(), schoolId,
                       QString::number(VariantValue::integerValue(info.value(QStringLiteral("id")))), time);
    // Visibility is set again on each fill, because a reused row may still carry the state of the
    // person before.
    m_phoneButton->setHidden(!isTeacher && QVUserTool::currentUserType() != QVUserTool::kUserTypeTeacher);
    m_bottomLine->setHidden(true);
    m_topLine->setHidden(true);
    m_userImageButton->setHidden(false);
    m_messageButton->setHidden(false);
    m_userImageButton->setImageWithUrl(QUrl(m_photoUrl), Control::StateNormal,
                                       Image::named(QStringLiteral("class_contact_default")));
    // The name's x may have changed if this row last showed a school contact, so the frames must
    // be worked out again.
    setNeedsLayout();
}

// Fills the row without a photo. The record is stored as it came, with no "isTeacher" added, and
// the layout is asked for again because the name moves left into the photo's place.
void QVMainContactCell::setViewWithSchoolContactInfo(const QVariantMap &info)
{
    m_schoolContact = true;
    m_info = info;
    m_userNameLabel->setText(QStringLiteral("%1 - %2").arg(text(info, "name"), text(info, "department")));
    m_userImageButton->setHidden(true);
    setNeedsLayout();
}

void QVMainContactCell::imageButtonPressed()
{
    tellDelegate(kPhotoButton);
}

void QVMainContactCell::phoneButtonPressed()
{
    tellDelegate(kPhoneButton);
}

void QVMainContactCell::messageButtonPressed()
{
    tellDelegate(kMessageButton);
}

void QVMainContactCell::tellDelegate(int index)
{
    // Without a delegate a press does nothing. The index is a ButtonIndex value: 0 phone, 1
    // message, 2 photo.
    if (m_delegate)
        m_delegate->contactCellClickedAtIndexWithInfo(this, index, m_info);
}
