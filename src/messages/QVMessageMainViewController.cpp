/*
 * Hosts one of two child screens above a bottom menu. viewDidLoad lays out the content area and
 * the menu, builds the buttons and opens tab 0. After that a press goes through menuButtonPressed
 * to menuButtonAtIndex, which updates the title and the buttons, removes the screen shown and puts
 * a new one in its place. The buttons and their titles are not kept in members but found again by
 * tag.
 */
#include "messages/QVMessageMainViewController.h"

#include "messages/QVChatGroupViewController.h"
#include "messages/QVMainContactsViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

namespace {
const char *const kMessageMenuImages[] = {"message_msg", "message_contact"};
const char *const kMessageMenuTitles[] = {"消息", "通讯录"};
} // namespace

QVMessageMainViewController::QVMessageMainViewController(QObject *parent) : ZRMyViewController(parent) {}

QVMessageMainViewController::~QVMessageMainViewController() = default;

QVChatGroupViewController *QVMessageMainViewController::myMessageViewController() const
{
    return m_myMessageViewController;
}

QVMainContactsViewController *QVMessageMainViewController::mainContactsViewController() const
{
    return m_mainContactsViewController;
}

void QVMessageMainViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const QRectF bounds = view()->bounds();
    m_contentView = new View(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                    bounds.height() - QVLook::kNavigationBarHeight - kMenuHeight));
    m_contentView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view()->insertSubviewAtIndex(m_contentView, 0);
    m_bottomMenuView = new View(QRectF(0, bounds.height() - kMenuHeight, bounds.width(), kMenuHeight));
    m_bottomMenuView->setBackgroundColor(Qt::white);
    m_bottomMenuView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    view()->addSubview(m_bottomMenuView);
    // The buttons must be built before a tab is opened, because menuButtonAtIndex marks one of
    // them as selected.
    setBottomMenuView();
    menuButtonAtIndex(0);
}

Label *QVMessageMainViewController::menuButtonTitleLabel()
{
    auto *label = new Label();
    label->setFont(Label::systemFont(10));
    label->setTextAlignment(Qt::AlignCenter);
    label->setTextColor(QColor::fromRgbF(0.4, 0.4, 0.4));
    label->setBackgroundColor(Qt::transparent);
    label->setTag(kMenuTitleTag);
    return label;
}

void QVMessageMainViewController::setBottomMenuView()
{
    const qreal width = UtilityFunc::mainScreenSize().width();
    m_bottomMenuView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 0, width, 0.5)));
    m_bottomMenuView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(width / 2, 8, 0.5, 28)));
    for (int i = 0; i < 2; ++i) {
        auto *button = new Button(QRectF(width / 2 * i, 0, width / 2, kMenuHeight));
        const QString image = QString::fromLatin1(kMessageMenuImages[i]);
        button->setImage(Image::named(image), Control::StateNormal);
        button->setImage(Image::named(image + QStringLiteral("_s")), Control::StateSelected);
        // Of the menu's height of 49, the insets leave 49 - 8 - 18 = 23 for the icon. It ends at
        // 31, just where the title label starts.
        button->setImageEdgeInsets(EdgeInsets{8, 0, 18, 0});
        button->imageView()->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        // The tag carries the tab's index: 1000 for tab 0 and 1001 for tab 1. menuButton and
        // menuButtonPressed both rely on it.
        button->setTag(kMenuButtonTagBase + i);
        button->addTarget(
            this, [this, button] { menuButtonPressed(button); }, Control::TouchUpInside);
        Label *title = menuButtonTitleLabel();
        title->setFrame(QRectF(0, 31, width / 2, 18));
        title->setText(QString::fromUtf8(kMessageMenuTitles[i]));
        button->addSubview(title);
        m_bottomMenuView->addSubview(button);
    }
}

// Gives null before the menu has been built and for an index that has no button, so callers must
// check the result.
Button *QVMessageMainViewController::menuButton(int index) const
{
    return m_bottomMenuView
               ? qobject_cast<Button *>(m_bottomMenuView->viewWithTag(kMenuButtonTagBase + index))
               : nullptr;
}

void QVMessageMainViewController::menuButtonPressed(Button *button)
{
    // A press on the tab already shown is ignored; otherwise its screen would be thrown away and
    // built again, losing its state.
    if (!button || button->isSelected())
        return;
    menuButtonAtIndex(button->tag() - kMenuButtonTagBase);
}

void QVMessageMainViewController::menuButtonAtIndex(int index)
{
    // The index is used as a subscript into the title array below, so anything but 0 or 1 must
    // stop here.
    if (index != 0 && index != 1)
        return;
    setNaviBarTitle(QString::fromUtf8(kMessageMenuTitles[index]));
    for (int i = 0; i < 2; ++i) {
        Button *button = menuButton(i);
        if (!button)
            continue;
        button->setSelected(i == index);
        // The title labels of both buttons share one tag. The search starts from the button
        // itself, so it finds that button's own label.
        if (auto *title = qobject_cast<Label *>(button->viewWithTag(kMenuTitleTag)))
            title->setTextColor(i == index ? QVLook::tintColor() : QColor(Qt::darkGray));
    }
    // The screen shown leaves both the view tree and the list of child controllers before the new
    // one is added. On the first call both pointers are null and nothing is removed.
    for (ViewController *old : {static_cast<ViewController *>(m_myMessageViewController.data()),
                                static_cast<ViewController *>(m_mainContactsViewController.data())}) {
        if (!old)
            continue;
        old->view()->removeFromSuperview();
        old->removeFromParentViewController();
    }
    // Both pointers are cleared, so the accessor of the tab not shown returns null even if the old
    // screen object still exists for a while.
    m_myMessageViewController = nullptr;
    m_mainContactsViewController = nullptr;

    const QSizeF screen = UtilityFunc::mainScreenSize();
    const QRectF frame(0, 0, screen.width(), screen.height() - QVLook::kNavigationBarHeight - kMenuHeight);
    ZRMyViewController *tab = nullptr;
    if (index == 0) {
        auto *list = new QVChatGroupViewController();
        // The link back is set before the screen is put to use, because a tab has no navigation of
        // its own; the contacts book, for one, pushes its chats through it.
        list->setPViewController(this);
        m_myMessageViewController = list;
        tab = list;
    } else {
        auto *book = new QVMainContactsViewController();
        book->setPViewController(this);
        m_mainContactsViewController = book;
        tab = book;
    }
    // The frame is relative to the content area, so it starts at 0, and its height leaves out the
    // navigation bar and the menu. From then on the resizing mask keeps the view fitted to that
    // area.
    tab->view()->setFrame(frame);
    tab->view()->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_contentView->addSubview(tab->view());
    addChildViewController(tab);
}
