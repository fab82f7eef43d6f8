/*
 * Builds a screen's navigation bar and manages what stands in its two button slots. Construction
 * runs initUI(), which creates the back button, title label and hairline and then fills the left
 * slot through setLeftBtn(), the same path screens use later. Frames are worked out from the main
 * screen's width at the moment they are set. A tap on the back button runs btnBack(), which needs
 * the screen given to setM_viewCtrlParent() to find the navigation controller.
 */
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "widgets/CustomNavigationBar/AppAssert.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"

using platform::ui::Button;
using platform::ui::EdgeInsets;
using platform::ui::Image;
using platform::ui::Label;
using platform::ui::rgb;
using platform::ui::View;

namespace {
const QColor kBarColor = rgb(248, 248, 248);
const QColor kThemeColor = QVLook::tintColor();
const QColor kLineColor = rgb(204, 204, 204);
constexpr qreal kTitleWidth = 190;
constexpr qreal kSlotY = 22;

// Half of a margin of 2 points or more; smaller margins vanish.
qreal halvedMargin(qreal margin)
{
    return margin >= 2 ? margin / 2 : 0;
}
} // namespace

CustomNaviBarView::CustomNaviBarView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    initUI();
}

CustomNaviBarView::~CustomNaviBarView()
{
    // Out of the bar the back button has no parent to delete it.
    if (m_backButton && !m_backButton->parentWidget())
        delete m_backButton.data();
}

QSizeF CustomNaviBarView::barSize()
{
    return QSizeF(UtilityFunc::mainScreenSize().width(), kBarHeight);
}

QSizeF CustomNaviBarView::barBtnSize()
{
    return QSizeF(50, 40);
}

QRectF CustomNaviBarView::titleViewFrame()
{
    const qreal width = UtilityFunc::mainScreenSize().width();
    return QRectF((width - kTitleWidth) / 2, kSlotY, kTitleWidth, 40);
}

QRectF CustomNaviBarView::rightBtnFrame()
{
    // The button reaches 8 points past the right edge, so its image sits near the edge.
    const QSizeF size = barBtnSize();
    // On a screen 320 points wide the button runs from x 278 to x 328.
    return QRectF(UtilityFunc::mainScreenSize().width() - size.width() + 8, kSlotY, size.width(),
                  size.height());
}

QRectF CustomNaviBarView::leftBtnFrame()
{
    return QRectF(QPointF(2, kSlotY), barBtnSize());
}

Button *CustomNaviBarView::imgNaviBarBtn(const QString &imgNormal, const QString &imgHighlight,
                                         const QString &imgSelected)
{
    const QImage normal = Image::named(imgNormal);
    auto *button = new Button(Button::Type::Custom);
    button->setImage(normal, Button::StateNormal);
    if (!imgHighlight.isEmpty())
        button->setImage(Image::named(imgHighlight), Button::StateHighlighted);
    // Without a name for the selected state the normal image is set for it explicitly.
    button->setImage(imgSelected.isEmpty() ? normal : Image::named(imgSelected), Button::StateSelected);

    // The image keeps to the middle of the 50 x 40 button with half the room around it; the title is
    // pulled back over the image rather than beside it.
    const QSizeF bounds = barBtnSize();
    // expandedTo() raises a negative width or height to 0, so the insets below never start from a
    // negative image size.
    const QSizeF image = Image::pointSize(normal).expandedTo(QSizeF(0, 0));
    // A 30 x 30 image leaves 10 points on each side and 5 above and below, which gives insets of 5
    // and 2.5. An image larger than the button makes the margin negative, and halvedMargin() turns
    // that into 0.
    const qreal mx = halvedMargin((bounds.width() - image.width()) / 2);
    const qreal my = halvedMargin((bounds.height() - image.height()) / 2);
    button->setImageEdgeInsets(EdgeInsets{my, mx, my, mx});
    // The negative left inset is the image's width, 30 points in the same example, since a button
    // otherwise starts its title to the right of the image.
    button->setTitleEdgeInsets(EdgeInsets{my, -image.width(), my, mx});
    return button;
}

Button *CustomNaviBarView::normalNaviBarBtn(const QString &title)
{
    Button *button =
        imgNaviBarBtn(QStringLiteral("NaviBtn_Normal"), QStringLiteral("NaviBtn_Normal_H"), QString());
    button->setTitle(title, Button::StateNormal);
    button->setTitleColor(kThemeColor, Button::StateNormal);
    button->titleLabel()->setFont(QVLook::bodyFont());
    UtilityFunc::label(button->titleLabel(), 8, 1);
    return button;
}

void CustomNaviBarView::initUI()
{
    setBackgroundColor(kBarColor);
    // The action is bound to the bar itself and stays replaceable: addOnBackButtonTarget() removes
    // it before adding a screen's own.
    m_backButton = createImgNaviBarBtnByImgNormal(QStringLiteral("app_back_h"), QStringLiteral("app_back_h"),
                                                  this, [this](Button *sender) { btnBack(sender); });

    m_titleLabel = new Label(QRectF());
    m_titleLabel->setBackgroundColor(Qt::transparent);
    m_titleLabel->setTextColor(kThemeColor);
    m_titleLabel->setFont(QVLook::navigationTitleFont());
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    UtilityFunc::label(m_titleLabel, 14, 1);
    m_titleLabel->setFrame(titleViewFrame());

    // The line lies inside the bar, on its last half point: from y 63.5 to 64 in a bar 64 high.
    m_lineView = new View(QRectF(0, height() - 0.5, UtilityFunc::mainScreenSize().width(), 0.5));
    m_lineView->setBackgroundColor(kLineColor);
    m_lineView->setTag(kLineViewTag);
    addSubview(m_lineView);
    addSubview(m_titleLabel);

    setLeftBtn(m_backButton);
    // setLeftBtn() has just given the button the standard left frame at x 2, so the shift to x -10
    // has to come after it. Size and y stay as they were, and the button then spans x -10 to 40.
    QRectF frame = m_backButton->frame();
    frame.moveLeft(kBackButtonX);
    m_backButton->setFrame(frame);
}

void CustomNaviBarView::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

QString CustomNaviBarView::title() const
{
    return m_titleLabel->text();
}

void CustomNaviBarView::setTitleColor(const QColor &color)
{
    m_titleLabel->setTextColor(color);
}

// Tells the back button from the others by pointer. Once unparented, the back button is no longer
// deleted along with the bar's child widgets, so the destructor has to do it; until then it can be
// put into a slot again.
void CustomNaviBarView::retire(Button *button)
{
    if (!button)
        return;
    if (button == m_backButton) {
        button->hide();
        button->setParent(nullptr);
        return;
    }
    button->removeFromSuperview();
}

void CustomNaviBarView::setLeftBtn(Button *button)
{
    // Setting the button the slot already holds only restores its frame. Going on would retire the
    // very button that is to stay.
    if (button && button == m_leftBtn) {
        button->setFrame(leftBtnFrame());
        return;
    }
    if (button && button == m_rightBtn)
        m_rightBtn = nullptr; // moves across; it stays in the bar
    else
        retire(m_leftBtn);
    m_leftBtn = button;
    if (!button)
        return;
    button->setFrame(leftBtnFrame());
    addSubview(button);
    // Needed for the back button above all, which retire() hides when it takes it out.
    button->show();
}

void CustomNaviBarView::setRightBtn(Button *button)
{
    setRightBtn(button, rightBtnFrame());
}

void CustomNaviBarView::setRightBtn(Button *button, const QRectF &frame)
{
    // As on the left, the same button only gets the new frame and is not retired.
    if (button && button == m_rightBtn) {
        button->setFrame(frame);
        return;
    }
    if (button && button == m_leftBtn)
        m_leftBtn = nullptr;
    else
        retire(m_rightBtn);
    m_rightBtn = button;
    if (!button)
        return;
    button->setFrame(frame);
    addSubview(button);
    button->show();
}

void CustomNaviBarView::hideLineView(bool hide)
{
    m_lineView->setHidden(hide);
}

// The bar does not own the screen: the pointer is a QPointer and turns null when the screen is
// destroyed, which btnBack() checks for.
void CustomNaviBarView::setM_viewCtrlParent(platform::ui::ViewController *screen)
{
    m_parentScreen = screen;
}

// Without a parent screen the failure goes to AppAssert and nothing is popped. A screen outside a
// navigation controller is no failure; the tap simply has no effect.
void CustomNaviBarView::btnBack(Button *sender)
{
    Q_UNUSED(sender)
    if (!m_parentScreen) {
        AppAssert::stop(QStringLiteral("-[CustomNaviBarView btnBack:]"));
        return;
    }
    if (platform::ui::NavigationController *navigation = m_parentScreen->navigationController())
        navigation->popViewControllerAnimated(true);
}
