/*
 * Builds a bar of equal-width buttons from a list of items and swaps the selected item's view into
 * the content area above it. Setting the list creates the two areas once, rebuilds the buttons and
 * selects the first tab. Button presses and calls from code meet in tabBarSelectAtIndex, which
 * asks the delegate, takes out the old view, moves the highlight, puts in the new view and reports
 * back. Button tags tie a button to its index, and m_selectedIndex changes only when a button is
 * highlighted or a new list is set.
 */
#include "widgets/ZRTabViewController.h"

#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widgets/CustomNavigationBar/AppAssert.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRPriMessageTipResponder.h"
#include "widgets/ZRTabItem.h"
#include "widgets/ZRTabViewControllerDelegate.h"

using platform::ui::Button;
using platform::ui::EdgeInsets;
using platform::ui::Image;
using platform::ui::Label;
using platform::ui::rgb;
using platform::ui::View;
using platform::ui::ViewController;

namespace {
const QColor kTabBarColor = rgb(252, 252, 252);
const QColor kSeparatorColor = QVLook::strongLineColor();
// Titles start in this colour; the unselected colour is applied only when a tab loses its
// selection.
const QColor kTitleColor = rgb(102, 102, 102);
const QColor kSelectedTitleColor = QVLook::tintColor();
const QColor kUnselectedTitleColor = QVLook::mutedColor();
} // namespace

ZRTabViewController::ZRTabViewController(QObject *parent) : ViewController(parent) {}

// Deleting an item only turns its QPointer null, so the list can be walked safely meanwhile.
ZRTabViewController::~ZRTabViewController()
{
    // The items' screens go first, while the content area that may hold one of their views still stands.
    for (const QPointer<ZRTabItem> &item : std::as_const(m_items))
        delete item.data();
}

void ZRTabViewController::loadView()
{
    auto *root = new View(QRectF(QPointF(0, 0), UtilityFunc::mainScreenSize()));
    root->setBackgroundColor(Qt::black);
    setView(root);
}

// Items destroyed elsewhere read as null and are left out, so callers get only live pointers.
QList<ZRTabItem *> ZRTabViewController::items() const
{
    QList<ZRTabItem *> list;
    for (const QPointer<ZRTabItem> &item : m_items)
        if (item)
            list << item.data();
    return list;
}

void ZRTabViewController::setTabrItems(const QList<ZRTabItem *> &items)
{
    // A second list replaces the first whole: its screens and buttons go.
    if (m_currentViewController)
        if (View *shown = m_currentViewController->viewIfLoaded())
            shown->removeFromSuperview();
    m_currentViewController = nullptr;
    // An item that is also in the new list is kept, with its screen.
    for (const QPointer<ZRTabItem> &old : std::as_const(m_items))
        if (old && !items.contains(old.data()))
            old->deleteLater();
    m_items.clear();
    for (ZRTabItem *item : items) {
        if (!item)
            continue;
        item->setParent(this);
        m_items << item;
    }
    // Reset so that the coming selection does not try to unselect a button of the old list.
    m_selectedIndex = kNotFound;
    // The areas must exist before the buttons are laid out, since layoutContentItems reads
    // m_tabBar at once.
    layoutSubContentView();
    layoutContentItems();
}

void ZRTabViewController::layoutSubContentView()
{
    // A later list reuses the bar and content area; only the buttons are rebuilt.
    if (m_tabBar)
        return;
    View *root = view();
    const QSizeF screen = UtilityFunc::mainScreenSize();
    // On a screen 667 points high, a 49-point bar starts at y = 618 and the content area covers 0
    // to 618.
    m_tabBar = new View(QRectF(0, screen.height() - kTabBarHeight, screen.width(), kTabBarHeight));
    m_tabBar->setBackgroundColor(kTabBarColor);
    root->addSubview(m_tabBar);

    m_contentView = new View(QRectF(0, 0, screen.width(), screen.height() - kTabBarHeight));
    m_contentView->setClipsToBounds(true);
    root->addSubview(m_contentView);

    // The app's separator line along the tab bar's top edge.
    auto *line = new View(QRectF(0, 0, screen.width(), 0.5));
    line->setBackgroundColor(kSeparatorColor);
    m_tabBar->addSubview(line);
}

// The same tag serves the title of every button, so it must be looked up from its button, not from
// the bar.
Label *ZRTabViewController::menuButtonTitleLabel()
{
    auto *label = new Label;
    label->setFont(Label::systemFont(10));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setTextColor(kTitleColor);
    label->setBackgroundColor(Qt::transparent);
    label->setTag(kItemTitleTag);
    // Taps on the title belong to the button under it.
    label->setUserInteractionEnabled(false);
    return label;
}

void ZRTabViewController::layoutContentItems()
{
    // Only buttons are taken out; the separator line is a plain view and stays.
    for (QWidget *old : m_tabBar->subviews())
        if (qobject_cast<Button *>(old))
            static_cast<View *>(old)->removeFromSuperview();
    const QList<ZRTabItem *> list = items();
    if (list.isEmpty())
        return;
    // Four tabs on a 375-point screen get 93.75 points each, so the third button starts at x =
    // 187.5.
    const qreal width = UtilityFunc::mainScreenSize().width() / qreal(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const ZRTabItem *item = list.at(i);
        auto *button = new Button(Button::Type::Custom);
        button->setFrame(QRectF(qreal(i) * width, 0, width, kTabBarHeight));
        button->setTag(kItemButtonTagBase + int(i));
        // Images and title are read from the item here; changing them on the item later does not
        // reach the button.
        button->setImage(Image::named(item->itemImageName()), Button::StateNormal);
        button->setImage(Image::named(item->itemHeightedImageName()), Button::StateSelected);
        button->imageView()->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
        button->setContentVerticalAlignment(Button::ContentVerticalAlignment::Top);
        // The image keeps to a 22-point band 5 points below the top; the title lies under it.
        button->setContentEdgeInsets(EdgeInsets{5, 0, 22, 0});
        m_tabBar->addSubview(button);
        button->addTarget(
            this, [this](Button *pressed) { itemButtonPressed(pressed); }, Button::TouchUpInside);

        Label *title = menuButtonTitleLabel();
        // The title spans y = 30 to 48, clear of the image band, which ends at 27.
        title->setFrame(QRectF(0, 30, width, 18));
        title->setText(item->itemTitle());
        button->addSubview(title);
    }
    // If the delegate refuses, no tab is selected: the content area stays empty and the index
    // stays kNotFound.
    tabBarSelectAtIndex(0);
}

Button *ZRTabViewController::itemButton(qint64 index) const
{
    // This also turns kNotFound away, and it bounds the index before the cast to int.
    if (!m_tabBar || index < 0 || index >= qint64(m_items.size()))
        return nullptr;
    return qobject_cast<Button *>(m_tabBar->viewWithTag(kItemButtonTagBase + int(index)));
}

void ZRTabViewController::itemButtonPressed(Button *button)
{
    // Pressing the selected tab does nothing, not even a question to the delegate;
    // tabBarSelectAtIndex itself has no such check.
    if (button->isSelected())
        return;
    // Undoes the tag offset: tag 1002 selects index 2.
    tabBarSelectAtIndex(button->tag() - kItemButtonTagBase);
}

void ZRTabViewController::tabBarSelectAtIndex(qint64 index)
{
    const QList<ZRTabItem *> list = items();
    if (index < 0 || index >= qint64(list.size())) {
        AppAssert::fail(QStringLiteral("View controller index out of bounds"));
        return;
    }
    // Turns null if the delegate's answer destroys this controller, so no member is touched
    // afterwards.
    QPointer<ZRTabViewController> self(this);
    ViewController *asked = list.at(index)->contentViewController();
    if (m_delegate &&
        m_delegate->responds(ZRTabViewControllerDelegate::Operation::ShouldSelectViewController)) {
        const bool allowed =
            m_delegate->zrTabViewControllerShouldSelectViewControllerAtIndex(this, asked, quint64(index));
        // The delegate may have replaced the whole frame (a sign-out does).
        if (!self || !allowed)
            return;
    }
    if (m_currentViewController)
        if (View *shown = m_currentViewController->viewIfLoaded())
            shown->removeFromSuperview();
    // Unselecting comes first: when the same index is selected again, the reverse order would
    // leave its button unselected.
    if (m_selectedIndex != kNotFound)
        setTabBarItemSelected(false, m_selectedIndex);
    // This call also stores the index in m_selectedIndex, which the next step reads to find the
    // content screen.
    setTabBarItemSelected(true, index);

    ViewController *content = list.at(m_selectedIndex)->contentViewController();
    // Recorded even when null, so a tab without a screen leaves the content area empty and the
    // next switch has nothing to take out.
    m_currentViewController = content;
    if (content) {
        View *contentView = content->view();
        // Bounds rather than frame, because the view is placed in the content area's own
        // coordinates.
        contentView->setFrame(m_contentView->bounds());
        m_contentView->addSubview(contentView);
        contentView->show();
    }
    // The status bar follows the tab on screen.
    setPreferredStatusBarStyle(content ? content->preferredStatusBarStyle() : StatusBarStyle::Default);
    if (m_delegate && m_delegate->responds(ZRTabViewControllerDelegate::Operation::DidSelectViewController))
        m_delegate->zrTabViewControllerDidSelectViewControllerAtIndex(this, content, quint64(index));
}

void ZRTabViewController::setTabBarItemSelected(bool selected, qint64 index)
{
    Button *button = itemButton(index);
    // Without a button the stored index stays as it was.
    if (!button)
        return;
    button->setSelected(selected);
    auto *title = qobject_cast<Label *>(button->viewWithTag(kItemTitleTag));
    if (selected) {
        if (title)
            title->setTextColor(kSelectedTitleColor);
        m_selectedIndex = index;
    } else if (title) {
        // Unselecting recolours the title but leaves m_selectedIndex alone; the selecting call
        // that follows overwrites it.
        title->setTextColor(kUnselectedTitleColor);
    }
}

void ZRTabViewController::updateSubBadgeValue()
{
    // The responder type is no QObject, hence dynamic_cast; an item without a screen yields null
    // and is skipped.
    for (ZRTabItem *item : items())
        if (auto *responder = dynamic_cast<ZRPriMessageTipResponder *>(item->contentViewController()))
            responder->setPriMessageTip();
}

void ZRTabViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Only the screen now in the content area can get the call, and only if it opts in; with no
    // tab selected the cast gives null.
    if (auto *screen = qobject_cast<ZRMyViewController *>(m_currentViewController.data()))
        if (screen->receivesTabAppearance())
            screen->viewWillAppear(animated);
}
