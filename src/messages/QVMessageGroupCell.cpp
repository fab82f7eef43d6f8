/*
 * Shows one conversation as a picture, a name and a new-message mark. The constructor makes the
 * three views once, layoutSubviews places them, and setViewWithInfo refills them from a record
 * whenever the row is used, choosing between the class chat and a private partner by user_type.
 */
#include "messages/QVMessageGroupCell.h"

#include <QUrl>

#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVMessageGroupCell::QVMessageGroupCell(QWidget *parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    setSelectionStyle(SelectionStyle::Gray);
    setBackgroundColor(Qt::white);
    contentView()->setBackgroundColor(Qt::white);
    m_userImageView = new ImageView();
    m_userImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_userImageView->setCornerRadius(5);
    m_userImageView->setClipsToBounds(true);
    contentView()->addSubview(m_userImageView);
    m_userNameLabel = new Label();
    m_userNameLabel->setFont(QVLook::textFont());
    m_userNameLabel->setTextColor(QVLook::titleTextColor());
    contentView()->addSubview(m_userNameLabel);
    m_newMessageImageView = new ImageView(Image::named(QStringLiteral("new_message")));
    m_newMessageImageView->setTag(kNewMessageTag);
    contentView()->addSubview(m_newMessageImageView);
}

QVMessageGroupCell::~QVMessageGroupCell() = default;

void QVMessageGroupCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    m_userImageView->setFrame(QRectF(12, 10, 44, 44));
    m_newMessageImageView->setFrame(QRectF(50, 6, 10, 10));
    // The name starts 12 after the picture, which ends at 56, and leaves 12 free on the right: in
    // a row 320 wide it gets 320 - 80 = 240.
    m_userNameLabel->setFrame(QRectF(68, 0, contentView()->width() - 80, kRowHeight));
}

void QVMessageGroupCell::setViewWithInfo(const QVariantMap &info)
{
    // Set before the branch below, so that it applies to both kinds of row and undoes a mark
    // hidden earlier.
    m_newMessageImageView->setHidden(VariantValue::integerValue(info.value(QStringLiteral("unreaded"))) == 0);
    // Type -1 is the class chat; its name comes from the current user's class, not from the
    // record.
    if (VariantValue::integerValue(info.value(QStringLiteral("user_type"))) == -1) {
        m_userNameLabel->setText(VariantValue::textValue(QVUserTool::currentClassName()));
        m_userImageView->setImage(Image::named(QStringLiteral("groupchat_icon")));
        return;
    }
    m_userNameLabel->setText(VariantValue::textValue(info.value(QStringLiteral("user_name"))));
    // The photo's address is built with a time, taken from user_update_time or, when that is
    // empty, from time.
    QString time = VariantValue::textValue(info.value(QStringLiteral("user_update_time")));
    if (time.isEmpty())
        time = VariantValue::textValue(info.value(QStringLiteral("time")));
    // Type 0 is a teacher; any other type that gets here is treated as a parent.
    const bool teacher = VariantValue::integerValue(info.value(QStringLiteral("user_type"))) == 0;
    m_userImageView->setImageWithUrl(
        QUrl(QVUserTool::userPhotoUrlWithUserId(
            VariantValue::integerValue(info.value(QStringLiteral("user_id"))), time, teacher)),
        Image::named(QStringLiteral("class_contact_default_big")));
}
