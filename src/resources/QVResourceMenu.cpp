/*
 * Builds a row of tagged buttons from a list of dictionaries and runs it in one of two modes fixed
 * at construction. In underline mode a press slides a line under the button and reports the item
 * to the delegate. In drawer mode a press opens a drawer over the superview, and the drawer calls
 * back here with choices and with its dismissal. Those callbacks carry no button, so they rely on
 * m_selectedBtn, set when the drawer was opened, to know which title and arrow to change.
 */
#include "resources/QVResourceMenu.h"

#include "core/VariantValue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "resources/QVDrawerView.h"
#include "resources/ResourceMenuDelagete.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIButton_QVRightImage.h"

using namespace platform::ui;

QVResourceMenu::QVResourceMenu(const QRectF &frame, const QVariantList &titleArray, QWidget *parent)
    : ScrollView(frame, parent), m_dataSource(titleArray)
{
    // m_menuType keeps its default of 0 here, so isDrawerMenu() is false and the underline is
    // built instead of the tip.
    initializeMenuView();
}

QVResourceMenu::QVResourceMenu(const QRectF &frame, int menuType, const QVariantList &dataSource,
                               QWidget *parent)
    : ScrollView(frame, parent), m_menuType(menuType), m_dataSource(dataSource)
{
    // Has to run after the initialiser list, because it reads both m_menuType and m_dataSource.
    initializeMenuView();
}

QVResourceMenu::~QVResourceMenu() = default;

Button *QVResourceMenu::buttonAt(int position) const
{
    // Position 2 is looked up as tag 1002. The cast gives null when nothing, or something other
    // than a Button, carries the tag, so callers check the result.
    return qobject_cast<Button *>(viewWithTag(kButtonTag + position));
}

QVDrawerView *QVResourceMenu::openDrawer() const
{
    return m_openDrawer;
}

void QVResourceMenu::initializeMenuView()
{
    setBackgroundColor(Qt::white);
    setShowsHorizontalScrollIndicator(false);
    const qreal height = frame().height();
    const qreal width = frame().width();
    const int count = int(m_dataSource.size());
    addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, height - 1, width, 1)));
    // Buttons share the width evenly until a share falls below a quarter of the screen. With a
    // menu and screen 320 wide, 3 buttons get about 106.7 each; 5 would get 64, so they are held
    // at 80 and the content becomes 400 wide. The count test avoids dividing by zero for an empty
    // list.
    m_buttonWidth = count > 0 ? std::max(width / count, UtilityFunc::mainScreenSize().width() / 4) : width;
    for (int i = 0; i < count; ++i) {
        auto *button = new Button(QRectF(i * m_buttonWidth, 0, m_buttonWidth, height - 1));
        button->setBackgroundColor(Qt::white);
        button->setTag(kButtonTag + i);
        button->titleLabel()->setFont(QVLook::bodyFont());
        button->setTitleColor(Qt::black);
        button->setTitleColor(QVLook::tintColor(), Button::StateSelected);
        button->setTitle(VariantValue::textValue(m_dataSource.at(i).toMap().value(QStringLiteral("name"))));
        button->addTarget(
            this, [this, i] { menuButtonPressed(i); }, Control::TouchUpInside);
        addSubview(button);
        if (isDrawerMenu()) {
            button->setImage(Image::named(QStringLiteral("wrong_arrow_down_gray")));
            button->setImage(Image::named(QStringLiteral("wrong_arrow_up_gray")), Button::StateSelected);
            UIButton_QVRightImage::setImageToRightWithSpace(button, 10);
            // Separators stand only between buttons, so the last one gets none.
            if (i + 1 < count)
                addSubview(QVUserToolView::createLine216WithFrame(
                    QRectF((i + 1) * m_buttonWidth - 1, 5, 0.5, height - 10)));
        } else if (i == 0) {
            button->setSelected(true);
            m_selectedBtn = button;
        }
    }
    setContentSize(QSizeF(m_buttonWidth * count, height));
    if (isDrawerMenu()) {
        m_tipView = new ImageView(QRectF((m_buttonWidth - 7) / 2, height - 7, 14, 8));
        m_tipView->setImage(Image::named(QStringLiteral("tip")));
        m_tipView->setHidden(true);
        addSubview(m_tipView);
    } else {
        // Starts under button 0, the one the loop has just marked as selected.
        m_lineView = new View(QRectF(0, height - 2, m_buttonWidth, 2));
        m_lineView->setBackgroundColor(QVLook::tintColor());
        addSubview(m_lineView);
    }
}

void QVResourceMenu::menuButtonPressed(int position)
{
    Button *button = buttonAt(position);
    if (!button)
        return;
    const QVariantMap item = m_dataSource.value(position).toMap();
    if (!isDrawerMenu()) {
        if (button == m_selectedBtn)
            return;
        QPointer<Button> previous = m_selectedBtn;
        // The completion may run after the menu or the button is gone, so it reaches both through
        // QPointers. m_selectedBtn moves to the new button only there.
        QPointer<QVResourceMenu> self(this);
        QPointer<Button> pressed(button);
        Animation::animate(
            kUnderlineSeconds,
            [this, button, previous] {
                m_lineView->setCenter(QPointF(button->center().x(), m_lineView->center().y()));
                if (previous)
                    previous->setSelected(false);
                button->setSelected(true);
            },
            [self, pressed](bool) {
                if (self && pressed)
                    self->m_selectedBtn = pressed;
            });
        if (m_delegate)
            m_delegate->selectedMenuWithIndex(position, item);
        return;
    }
    m_tipView->setCenter(QPointF(button->center().x(), m_tipView->center().y()));
    // The drawer fills the superview's bounds, so a menu that has not been added to a view opens
    // nothing.
    View *host = superview();
    if (!host)
        return;
    auto *drawer =
        new QVDrawerView(host->bounds(), VariantValue::integerValue(item.value(QStringLiteral("type"))),
                         m_selectedInfo, item.value(QStringLiteral("data")).toList(), false);
    drawer->setDelegate(this);
    m_openDrawer = drawer;
    drawer->showInView(host);
    setButtonImage(button);
}

// Toggles rather than sets: the call on opening selects the button and shows the tip, and the call
// on dismissal undoes both. The calls must stay paired, or the arrow and tip end up reversed.
void QVResourceMenu::setButtonImage(Button *button)
{
    m_selectedBtn = button;
    button->setSelected(!button->isSelected());
    m_tipView->setHidden(!button->isSelected());
}

void QVResourceMenu::setMenuViewTitle(const QString &title, int position)
{
    Button *button = buttonAt(position);
    if (!button)
        return;
    // Clears the offsets made for the old title before the image is placed again for the new one.
    button->setTitleEdgeInsets(EdgeInsets{});
    button->setImageEdgeInsets(EdgeInsets{});
    button->setTitle(title);
    UIButton_QVRightImage::setImageToRightWithSpace(button, 10);
}

void QVResourceMenu::resourceTypeDramerDidClickedWithType(int filterKind, int index, const QVariantMap &entry)
{
    // The delegate hears of the choice before m_selectedInfo records it, so selectedInfo() read
    // inside this call still gives the earlier index.
    if (m_delegate)
        m_delegate->selectedMenuDataClickWithType(filterKind, index, entry);
    m_selectedInfo.insert(QString::number(filterKind), index);
    if (filterKind == 3 || !m_selectedBtn)
        return;
    // Turns the tag back into a position, the reverse of buttonAt(): 1002 gives 2.
    const int position = View::tagOf(m_selectedBtn) - kButtonTag;
    const QString title =
        index != 0
            ? VariantValue::textValue(entry.value(QStringLiteral("name")))
            : VariantValue::textValue(m_dataSource.value(position).toMap().value(QStringLiteral("name")));
    setMenuViewTitle(title, position);
}

void QVResourceMenu::resourceTypeDramerViewDismiss()
{
    if (m_selectedBtn)
        setButtonImage(m_selectedBtn);
    if (m_delegate)
        m_delegate->selectedMenuClickDismiss();
}
