/*
 * Builds a reusable table row once and fills it for either of two kinds of record. The constructor
 * creates the subviews at fixed places; setViewWithDictionary then chooses keys, addresses and
 * text column by dataType and moves only the text and the picture. The controller has to be set
 * before a fill, since the picture takes its preview controller from it. A cell is filled again
 * for other records, so each fill must overwrite or hide what the last one left.
 */
#include "homework/QVHomeworkFinishedCell.h"

#include <QUrl>

#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/homework/QVHomeworkList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "widgets/QVPreviewImageView.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;

QVHomeworkFinishedCell::QVHomeworkFinishedCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    const qreal width = Window::keyScreenSize().width();
    setBackgroundColor(Qt::white);
    contentView()->setBackgroundColor(Qt::white);
    m_userHead = new Button(QRectF(10, 10, kHeadSide, kHeadSide));
    m_userHead->setClipsToBounds(true);
    // Half the side turns the square into a circle: 35 / 2 = 17.5.
    m_userHead->setCornerRadius(kHeadSide / 2);
    m_userHead->addTarget(
        this, [this] { userHeadPressed(); }, Control::TouchUpInside);
    contentView()->addSubview(m_userHead);
    // Starts right of the avatar and leaves 150 points free on the right: on a screen 320 wide the
    // name gets 115.
    m_userName = new Label(QRectF(55, 10, width - 55 - 150, 18));
    m_userName->setFont(QVLook::bodyFont());
    m_userName->setTextColor(QVLook::titleTextColor());
    contentView()->addSubview(m_userName);
    m_createTime = new Label(QRectF(55, 30, width - 65, 16));
    m_createTime->setFont(QVLook::captionFont());
    m_createTime->setTextColor(QVLook::mutedColor());
    contentView()->addSubview(m_createTime);
    m_contentLab = new Label(QRectF(55, QVHomeworkList::kDetailRowTop, width - 65, 20));
    m_contentLab->setFont(QVLook::bodyFont());
    m_contentLab->setTextColor(QVLook::titleTextColor());
    m_contentLab->setNumberOfLines(0);
    m_contentLab->setLineBreakMode(Label::LineBreakMode::CharWrap);
    m_contentLab->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    contentView()->addSubview(m_contentLab);
    // The top of 0 is a placeholder; the fill moves the picture below the text once a record has
    // one.
    m_contentImageView =
        new QVPreviewImageView(QRectF(10, 0, QVHomeworkList::kPictureHeight, QVHomeworkList::kPictureHeight));
    m_contentImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_contentImageView->setClipsToBounds(true);
    m_contentImageView->setHidden(true);
    contentView()->addSubview(m_contentImageView);
}

QVHomeworkFinishedCell::~QVHomeworkFinishedCell() = default;

void QVHomeworkFinishedCell::setPViewController(ZRMyViewController *controller)
{
    m_pViewController = controller;
}

void QVHomeworkFinishedCell::userHeadPressed() {}

void QVHomeworkFinishedCell::setViewWithDictionary(const QVariantMap &data, int dataType)
{
    const bool upload = dataType == QVHomeworkList::kUploadList;
    const QString root = QVConfigrationTool::schoolRoot();
    // Only the comment avatar's address takes a random number; a submission's is built from the
    // record alone.
    m_headUrl = upload ? QVHomeworkList::uploadAvatarUrl(root, data)
                       : QVHomeworkList::commentAvatarUrl(root, data, QVHomeworkList::avatarRandomNumber());
    m_userHead->setBackgroundImageWithUrl(QUrl(m_headUrl), Control::StateNormal,
                                          Image::named(QString::fromLatin1(kPlaceholderImage)));
    m_userName->setText(VariantValue::textValue(
        data.value(upload ? QStringLiteral("studentName") : QStringLiteral("userName"))));
    m_createTime->setText(TimeSeparate::getIsTodayORYMDHMTipString(VariantValue::doubleValue(
        data.value(upload ? QStringLiteral("createTime") : QStringLiteral("time")))));

    const qreal screenWidth = Window::keyScreenSize().width();
    const QString text = VariantValue::textValue(data.value(QStringLiteral("description")));
    m_contentLab->setText(text);
    // The width depends on the kind, and the height is measured with the label's own font, so
    // wrapping and frame agree.
    const qreal width = QVHomeworkList::detailTextWidth(dataType, screenWidth);
    const qreal height = QVHomeworkList::textHeight(text, m_contentLab->font(), width, true);
    // A submission's text starts at 10, under the avatar, a comment's at 55, beside it. The top is
    // read back unchanged, so repeated fills do not make the text drift.
    m_contentLab->setFrame(QRectF(upload ? 10 : 55, m_contentLab->frame().y(), width, height));
    // A text lower than kMinimumTextHeight, even an empty one, still takes up that height, so the
    // picture does not slide up.
    const qreal top = m_contentLab->frame().y() + qMax(height, QVHomeworkList::kMinimumTextHeight) +
                      QVHomeworkList::kSpacing;

    if (VariantValue::integerValue(data.value(QStringLiteral("pic"))) != 0) {
        const QString url = QVHomeworkList::uploadPictureUrl(root, QVUserTool::currentSchoolId(), data);
        m_contentImageView->setUrl(url);
        m_contentImageView->setPreUrl(url);
        // The controller is held in a QPointer and may be null, if never set or already destroyed;
        // the picture then gets no preview controller.
        m_contentImageView->setPViewController(
            m_pViewController ? m_pViewController->currentTopViewController() : nullptr);
        // Only the top changes; the left edge and the size stay as constructed.
        QRectF frame = m_contentImageView->frame();
        frame.moveTop(top);
        m_contentImageView->setFrame(frame);
        m_contentImageView->setHidden(false);
    } else {
        // A reused cell may still show the picture of its former record.
        m_contentImageView->setHidden(true);
    }
}
