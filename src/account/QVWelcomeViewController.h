#pragma once

#include <functional>

#include <QList>
#include <QPointer>

#include "platform/ui/PreparedLabelText.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class PageControl;
class TapGestureRecognizer;
class View;
class Window;
} // namespace platform::ui

// The welcome pages: four full-screen pictures swiped sideways, with sign-in and register buttons
// for a signed-out user and a skip button. The application delegate lays the view over the window
// (it is not presented); every way out (skipping, swiping or tapping past the fourth page, the two
// buttons) takes the view away and records the app version, so the pages wait for the next version.
class QVWelcomeViewController : public platform::ui::ViewController, public platform::ui::ScrollViewDelegate
{
    Q_OBJECT

public:
    explicit QVWelcomeViewController(QObject *parent = nullptr);
    ~QVWelcomeViewController() override;

    // Starts drawing the picture the pages open on and the pages' titles, on a worker thread, for a
    // start that will show them on a screen of `screenSize`: the picture is the costliest drawing of a
    // first start, and the titles' bold face would be opened for them alone. Both are ready by the time
    // the pages are laid.
    static void prepareFirstPage(const QSizeF &screenSize);
    // How the pages' titles are set on a screen of `screenSize`, for drawings at `scale`.
    static QList<platform::ui::LabelTextStyle> titleStyles(const QSizeF &screenSize, qreal scale);

    // What the sign-in and register buttons ask for once the pages are decided to go: the sign-in
    // screen is asked for before the pages leave, the registration screen after.
    void setLoginAction(std::function<void()> action) { m_loginAction = std::move(action); }
    void setRegisterAction(std::function<void()> action) { m_registerAction = std::move(action); }

    platform::ui::ScrollView *myScrollView() const { return m_scrollView; }
    platform::ui::View *funcView() const { return m_funcView; }
    platform::ui::Button *loginButton() const { return m_loginButton; }
    platform::ui::Button *registerButton() const { return m_registerButton; }
    platform::ui::Button *skipButton() const { return m_skipButton; }
    platform::ui::PageControl *pageControl() const { return m_pageControl; }
    platform::ui::TapGestureRecognizer *tapRecognizer() const { return m_tap; }
    // The picture of `page` (0 to 3); it has its image once the scroll view has shown that page.
    platform::ui::ImageView *pictureView(int page) const;
    // The title under the picture of `page` (0 to 3).
    platform::ui::Label *titleLabel(int page) const;

    // Lays the view over `window`, full size, above the tab frame.
    void showOverWindow(platform::ui::Window *window);
    // Whether the pages are laid over a window now.
    bool isShowing() const;
    // Whether they hide all of it: nothing under them is painted then.
    bool coversWindow() const;

    void loginButtonPressed();
    void registerButtonPressed();
    void skipButtonPressed();
    void tapOnScrollView();
    // Takes the pages away, shows the status bar again and records the version.
    void cancelView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;
    void scrollViewDidEndScrollingAnimation(platform::ui::ScrollView *scrollView) override;

protected:
    void loadView() override;

private:
    void setPageControl();
    void buildPages();
    void buildFuncView();
    void showPicturesInView();
    void updateCovering();
    void setStatusBarHidden(bool hidden);

    platform::ui::ScrollView *m_scrollView = nullptr;
    platform::ui::View *m_funcView = nullptr;
    platform::ui::Button *m_loginButton = nullptr;
    platform::ui::Button *m_registerButton = nullptr;
    platform::ui::Button *m_skipButton = nullptr;
    platform::ui::PageControl *m_pageControl = nullptr;
    platform::ui::TapGestureRecognizer *m_tap = nullptr;
    QList<platform::ui::ImageView *> m_pictures;
    QList<platform::ui::Label *> m_titles;
    QPointer<platform::ui::Window> m_window;
    std::function<void()> m_loginAction;
    std::function<void()> m_registerAction;
    bool m_cancelled = false;
};
