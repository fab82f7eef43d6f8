#pragma once

#include <functional>

#include <QPointer>

#include "widgets/CustomNavigationBar/CustomViewController.h"

class ZRTabViewController;

// The base of the feature screens: the link to the tab controller that the four tab screens carry, a
// push that works for tab screens and pushed screens alike, and the refresh callback an opening screen
// hands to the screen it opens.
class ZRMyViewController : public CustomViewController
{
    Q_OBJECT

public:
    explicit ZRMyViewController(QObject *parent = nullptr);
    ~ZRMyViewController() override;

    // Set by the app on the four tab screens only; not owned (the tab controller owns its screens).
    ZRTabViewController *tabViewController() const;
    void setTabViewController(ZRTabViewController *tabViewController);

    // Pushes `viewController`, animated: on the tab controller's navigation controller (the root one)
    // for a tab screen, else on this screen's own. The stack takes the screen; when there is no stack to
    // push on, the screen is dropped.
    void tabPushViewController(platform::ui::ViewController *viewController);

    // The controller over which the screen's cells and views present pictures and pop-ups: the tab
    // controller for a tab screen, else the screen itself.
    platform::ui::ViewController *currentTopViewController();

    // Set by the opening screen before the push; called by this screen after it changed data the opener
    // shows (a delete, a submission, a favourite, a receipt).
    std::function<void()> needRefresh() const { return m_needRefresh; }
    void setNeedRefresh(std::function<void()> needRefresh) { m_needRefresh = std::move(needRefresh); }
    // What a screen does once its change has been made (a new post, a deletion): tells the opener to
    // refresh and goes back to it.
    void refreshAndGoBack();

    // Whether the tab controller passes its own appearance on to this screen while it is the content
    // shown: the user-centre tab screen answers true; other tab screens get no appearance call from
    // the tab controller.
    virtual bool receivesTabAppearance() const { return false; }

private:
    QPointer<ZRTabViewController> m_tabViewController;
    std::function<void()> m_needRefresh;
};
