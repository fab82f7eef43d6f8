/*
 * Fills the space below the bar with a single placeholder view. Title, detail and action are read
 * once, while the view loads, whereas the modal flag is read at each press of the back button.
 */
#include "account/QVPlaceholderViewController.h"

#include "platform/ui/NavigationController.h"
#include "widgets/QVLook.h"
#include "widgets/QVPlaceholderView.h"

QVPlaceholderViewController::QVPlaceholderViewController(const QString &title, const QString &detail,
                                                         QObject *parent)
    : ZRMyViewController(parent), m_title(title), m_detail(detail)
{
}

QVPlaceholderViewController::~QVPlaceholderViewController() = default;

void QVPlaceholderViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title().isEmpty() ? m_title : title());
    addOnBackButtonTarget(this, [this] { backButtonPressed(); });
    const QRectF bounds = view()->bounds();
    m_placeholder = new QVPlaceholderView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                                 bounds.height() - QVLook::kNavigationBarHeight));
    m_placeholder->setAutoresizingMask(platform::ui::View::FlexibleWidth |
                                       platform::ui::View::FlexibleHeight);
    m_placeholder->setTitle(QStringLiteral("敬请期待"));
    m_placeholder->setDetail(m_detail);
    // An empty std::function tests false, so the placeholder is given a button only if setAction
    // supplied something to run.
    if (m_action)
        m_placeholder->setAction(m_actionTitle, m_action);
    view()->insertSubviewAtIndex(m_placeholder, 0);
}

void QVPlaceholderViewController::backButtonPressed()
{
    // The return keeps a presented page from also popping its own navigation. A page that is
    // neither modal nor inside a navigation controller stays where it is.
    if (m_isModalView) {
        dismissViewControllerAnimated(true);
        return;
    }
    if (platform::ui::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
