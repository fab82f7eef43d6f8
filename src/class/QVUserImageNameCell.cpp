/*
 * Builds a table row with a rounded picture beside one line of text and fills it from a record
 * map. The constructor creates both views once, and the two fill methods only replace their
 * content, so one row can be refilled for either kind of record. Both end in showPicture(), which
 * remembers the address and starts the load behind a placeholder.
 */
#include "class/QVUserImageNameCell.h"

#include <QUrl>

#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/class/QVClassTabTool.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVUserImageNameCell::QVUserImageNameCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::Gray);
    setBackgroundColor(Qt::white);
    contentView()->setBackgroundColor(Qt::white);
    m_userImageView = new ImageView();
    m_userImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_userImageView->setCornerRadius(5.0);
    // Aspect-fill can draw past the frame, so without clipping a non-square picture would spill
    // over and hide the rounded corners.
    m_userImageView->setClipsToBounds(true);
    contentView()->addSubview(m_userImageView);
    m_userNameLabel = new Label();
    m_userNameLabel->setFont(QVLook::textFont());
    m_userNameLabel->setTextColor(QVLook::titleTextColor());
    contentView()->addSubview(m_userNameLabel);
}

QVUserImageNameCell::~QVUserImageNameCell() = default;

void QVUserImageNameCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    m_userImageView->setFrame(QRectF(12, 8, 44, 44));
    // The 80 is the 68 left offset plus a 12 right margin: a 320 wide content view gives a 240
    // wide label ending at 308.
    m_userNameLabel->setFrame(QRectF(68, 0, contentView()->width() - 80, kRowHeight));
}

void QVUserImageNameCell::showPicture(const QString &url)
{
    m_pictureUrl = url;
    m_userImageView->setImageWithUrl(QUrl(url), Image::named(QString::fromLatin1(kPlaceholderImage)));
}

void QVUserImageNameCell::setViewWithInfo(const QVariantMap &info)
{
    m_userNameLabel->setText(QStringLiteral("%1的家长申请加入")
                                 .arg(VariantValue::textValue(info.value(QStringLiteral("studentName")))));
    showPicture(QVUserTool::userPhotoUrlWithSchoolId(
        VariantValue::integerValue(info.value(QStringLiteral("schoolId"))),
        VariantValue::integerValue(info.value(QStringLiteral("parentsId"))), QString(), false));
}

void QVUserImageNameCell::setView2WithInfo(const QVariantMap &info)
{
    m_userNameLabel->setText(VariantValue::textValue(info.value(QStringLiteral("name"))));
    showPicture(QVClassTabTool::studentPhotoUrl(info));
}
