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

QVPlaceholderViewController *QVPlaceholderViewController::registerScreen()
{
    return new QVPlaceholderViewController(QStringLiteral("注册"),
                                           QStringLiteral("家长注册即将开放，请先使用学校提供的账号登录。"));
}

QVPlaceholderViewController *QVPlaceholderViewController::retrievePasswordScreen()
{
    return new QVPlaceholderViewController(
        QStringLiteral("找回密码"), QStringLiteral("短信找回密码即将开放，请联系学校管理员重置密码。"));
}

QVPlaceholderViewController *QVPlaceholderViewController::addNewStudentScreen()
{
    return new QVPlaceholderViewController(
        QStringLiteral("添加孩子"), QStringLiteral("添加孩子即将开放，请联系班主任将您的账号与孩子关联。"));
}

QVPlaceholderViewController *QVPlaceholderViewController::privateMessageScreen()
{
    return new QVPlaceholderViewController(QStringLiteral("私信"), QStringLiteral("消息中心即将开放。"));
}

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
    view()->insertSubviewAtIndex(m_placeholder, 0);
}

void QVPlaceholderViewController::backButtonPressed()
{
    if (m_isModalView) {
        dismissViewControllerAnimated(true);
        return;
    }
    if (platform::ui::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
