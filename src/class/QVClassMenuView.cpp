/*
 * Builds one tappable menu item from a server record: a button with the icon, a name label and an
 * unread dot. The record's tag travels through the button's tag, shifted by an offset, and comes
 * back unshifted to the delegate when the button is tapped.
 */
#include "class/QVClassMenuView.h"

#include <QUrl>

#include "class/QVClassMenuViewDelegate.h"
#include "core/QVNewsPictureUrl.h"
#include "core/VariantValue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"

using namespace platform::ui;

QVClassMenuView::QVClassMenuView(const QRectF &frame, const QVariantMap &object, QWidget *parent)
    : View(frame, parent), m_objDic(object)
{
    const qreal width = frame.width();
    const qreal height = frame.height();
    m_button = new Button(QRectF(0, 0, width, height));
    // The offset is taken off again in menuButtonPressed: item 3 gives button tag 1003, and the
    // delegate receives 3.
    m_button->setTag(menuTag() + kButtonTagOffset);
    m_button->setBackgroundColor(Qt::white);
    // The insets keep the icon clear of the name. In an item 70 high the icon has y 10 to 42 and
    // the label 50 to 65.
    m_button->setImageEdgeInsets(EdgeInsets{10, 0, 28, 0});
    m_button->imageView()->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_iconUrl = QVNewsPictureUrl::menuIcon(object);
    m_button->setImageWithUrl(QUrl(m_iconUrl), Control::StateNormal,
                              Image::named(QStringLiteral("menu_default")));
    m_button->addTarget(
        this, [this](Button *sender) { menuButtonPressed(sender); }, Control::TouchUpInside);
    addSubview(m_button);

    m_nameLabel = new Label(QRectF(0, height - 20, width, 15));
    m_nameLabel->setTextAlignment(Qt::AlignCenter);
    m_nameLabel->setTextColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    m_nameLabel->setBackgroundColor(Qt::transparent);
    const int screenKind = UtilityFunc::currentScreenType();
    m_nameLabel->setFont(Label::systemFont(screenKind == 1 || screenKind == 2 ? 10 : 12));
    m_nameLabel->setText(VariantValue::textValue(object.value(QStringLiteral("name"))));
    // The label lies on top of the button, so it must let touches through or taps on the name
    // would be lost. The same goes for the dot below.
    m_nameLabel->setUserInteractionEnabled(false);
    m_button->addSubview(m_nameLabel);

    // The dot sits right of the centre: in an item 80 wide it covers x 60 to 66. It starts hidden
    // until showNewMessageSign(true).
    m_markView = new ImageView(QRectF(width / 2 + 20, 10, 6, 6));
    m_markView->setImageNamed(QStringLiteral("message_blue.png"));
    m_markView->setTag(kMarkTag);
    m_markView->setHidden(true);
    m_markView->setUserInteractionEnabled(false);
    addSubview(m_markView);
}

QVClassMenuView::~QVClassMenuView() = default;

int QVClassMenuView::menuTag() const
{
    return int(VariantValue::integerValue(m_objDic.value(QStringLiteral("tag"))));
}

void QVClassMenuView::showNewMessageSign(bool show)
{
    m_markView->setHidden(!show);
}

bool QVClassMenuView::isNewMessageSignShown() const
{
    return !m_markView->isHidden();
}

// The signal's sender supplies the tag, so the tap reports the item whose button was pressed.
void QVClassMenuView::menuButtonPressed(Button *button)
{
    if (m_delegate && button)
        m_delegate->classMenuViewClickedAtIndex(this, button->tag() - kButtonTagOffset);
}
