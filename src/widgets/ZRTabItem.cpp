/*
 * Holds what one tab shows and keeps at most one content screen, which becomes the item's child
 * and is deleted when replaced or when the item goes.
 */
#include "widgets/ZRTabItem.h"

#include "platform/ui/ViewController.h"

ZRTabItem::ZRTabItem(QObject *parent) : QObject(parent) {}

ZRTabItem::~ZRTabItem()
{
    // The screen goes with its item; its view may still sit in the tab controller's content area.
    delete m_contentViewController.data();
}

void ZRTabItem::setItemInfoWithTitle(const QString &title, const QString &itemImageName,
                                     const QString &itemHeightedImageName,
                                     platform::ui::ViewController *contentViewController)
{
    m_itemTitle = title;
    m_itemImageName = itemImageName;
    m_itemHeightedImageName = itemHeightedImageName;
    setContentViewController(contentViewController);
}

void ZRTabItem::setContentViewController(platform::ui::ViewController *contentViewController)
{
    // Without this check, setting the same screen again would schedule it for deletion while the
    // item still holds it.
    if (contentViewController == m_contentViewController)
        return;
    // Deletion waits for the event loop, so code of the old screen still on the call stack can
    // finish.
    if (m_contentViewController)
        m_contentViewController->deleteLater();
    m_contentViewController = contentViewController;
    if (contentViewController)
        contentViewController->setParent(this);
}
