/*
 * Shows one comment as a row and reports a press of its delete button. The constructor places the
 * views by the key screen's width, and setViewWithData fills them, measures the text and decides
 * whether the delete button shows. The record kept by that fill is what data() returns, so whoever
 * handles a press can ask the row itself which comment was meant.
 */
#include "homework/QVHomeworkCommentCell.h"

#include <QDateTime>
#include <QUrl>

#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/homework/QVOlderHomework.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVHomeworkCommentCell::QVHomeworkCommentCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    const qreal width = Window::keyScreenSize().width();
    m_sendUserImageView = new Button(QRectF(10, 10, 40, 40));
    m_sendUserImageView->setClipsToBounds(true);
    m_sendUserImageView->setCornerRadius(3.0);
    contentView()->addSubview(m_sendUserImageView);
    // At a width of 375 the name runs from 60 to 265 and the delete button from 320 to 365, so a
    // long name cannot run under the button.
    m_sendUserNameLabel = new Label(QRectF(60, 10, width - 170, 20));
    m_sendUserNameLabel->setFont(QVLook::bodyFont());
    m_sendUserNameLabel->setTextColor(QVLook::tintColor());
    contentView()->addSubview(m_sendUserNameLabel);
    m_sendTimeLabel = new Label(QRectF(60, 30, 150, 18));
    m_sendTimeLabel->setFont(QVLook::captionFont());
    m_sendTimeLabel->setTextColor(QVLook::mutedColor());
    contentView()->addSubview(m_sendTimeLabel);
    m_deleteButton = new Button(QRectF(width - 55, 10, 45, 24));
    m_deleteButton->setTitle(QStringLiteral("删除"));
    m_deleteButton->setTitleColor(QVLook::mutedColor());
    m_deleteButton->titleLabel()->setFont(QVLook::captionFont());
    m_deleteButton->addTarget(
        this, [this] { deleteButtonPressed(); }, Control::TouchUpInside);
    contentView()->addSubview(m_deleteButton);
    // The height stays 0, and the text unseen, until setViewWithData has measured it.
    m_contentLabel = new Label(
        QRectF(60, QVOlderHomework::kCommentTextTop, width - QVOlderHomework::kCommentTextInset, 0));
    m_contentLabel->setFont(QVLook::bodyFont());
    m_contentLabel->setTextColor(QVLook::titleTextColor());
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setLineBreakMode(Label::LineBreakMode::CharWrap);
    m_contentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    contentView()->addSubview(m_contentLabel);
}

QVHomeworkCommentCell::~QVHomeworkCommentCell() = default;

void QVHomeworkCommentCell::setViewWithData(const QVariantMap &data)
{
    m_data = data;
    const qreal width = Window::keyScreenSize().width();
    // The time counts milliseconds since 1970 and is shown in the device's time zone, without a
    // year: 1700000000000 gives 11月14日 22:13 where local time is UTC.
    m_sendTimeLabel->setText(
        QDateTime::fromMSecsSinceEpoch(qint64(VariantValue::doubleValue(data.value(QStringLiteral("time")))))
            .toString(QStringLiteral("MM月dd日 HH:mm")));
    m_sendUserNameLabel->setText(VariantValue::textValue(data.value(QStringLiteral("userName"))));
    const QString text = VariantValue::textValue(data.value(QStringLiteral("description")));
    m_contentLabel->setText(text);
    // Only a user type of 1 is treated as not a teacher; every other value asks for a teacher's
    // photo.
    const bool teacher = VariantValue::integerValue(data.value(QStringLiteral("userType"))) != 1;
    const QString avatar = QVUserTool::userPhotoUrlWithSchoolId(
        QVUserTool::currentSchoolId(), VariantValue::integerValue(data.value(QStringLiteral("userId"))),
        QString(), teacher);
    m_sendUserImageView->setBackgroundImageWithUrl(QUrl(avatar), Control::StateNormal,
                                                   Image::named(QStringLiteral("defaultUserImage")));
    // The width and the wrapping by characters must match the label's own settings from the
    // constructor. If either differed, the lines would break elsewhere and the measured height
    // would no longer fit the text.
    QRectF frame = m_contentLabel->frame();
    frame.setHeight(QVTextMeasurer::current().heightOfText(text, m_contentLabel->font(),
                                                           width - QVOlderHomework::kCommentTextInset,
                                                           QVTextMeasurer::Wrap::Characters));
    m_contentLabel->setFrame(frame);
    // Set on every fill, because a reused row would otherwise keep the button state of the comment
    // it showed before.
    m_deleteButton->setHidden(!QVOlderHomework::showsCommentDelete(data, QVUserTool::currentUserType(),
                                                                   QVUserTool::currentUserId()));
}

// The check matters because calling an empty std::function throws; a row without a callback
// ignores the press.
void QVHomeworkCommentCell::deleteButtonPressed()
{
    if (m_delegate)
        m_delegate(this, 0);
}
