#include "account/QVUserCenterViewController.h"

#include "account/QVPlaceholderViewController.h"
#include "app/QVAppDelegate.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVUserTool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVLook.h"
#include "widgets/QVPlaceholderView.h"

QVUserCenterViewController::QVUserCenterViewController(QObject *parent) : ZRMyViewController(parent)
{
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QVNotificationNames::kStartLoadInitDataWhenLoginNotification),
        [this](const platform::Notification &) { initViewDidLoad(); });
}

QVUserCenterViewController::~QVUserCenterViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVUserCenterViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarLeftBtn(nullptr);
    setNaviBarTitle(QStringLiteral("我"));
    // The page's header colour carries up under the bar, so the white mark stands out.
    naviBar()->setBackgroundColor(QVLook::tintColor());
    setNaviBarTitleColor(Qt::white);
    hideNaviBarLineView(true);
    const QRectF bounds = view()->bounds();
    m_placeholder = new QVPlaceholderView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                                 bounds.height() - QVLook::kNavigationBarHeight));
    m_placeholder->setAutoresizingMask(platform::ui::View::FlexibleWidth |
                                       platform::ui::View::FlexibleHeight);
    m_placeholder->setImageName(QStringLiteral("user_center_avatar"));
    view()->insertSubviewAtIndex(m_placeholder, 0);
    setPriMessageTip();
    initViewDidLoad();
}

void QVUserCenterViewController::initViewDidLoad()
{
    if (!m_placeholder)
        return;
    if (QVUserTool::currentUserType() == QVUserTool::kUserTypeSignedOut) {
        m_placeholder->setTitle(QStringLiteral("未登录"));
        m_placeholder->setDetail(QStringLiteral("登录后查看个人资料、收藏与消息设置。"));
        m_placeholder->setAction(QStringLiteral("登录"), [] {
            if (QVAppDelegate *delegate = QVAppDelegate::sharedDelegate())
                delegate->popLoginView();
        });
        return;
    }
    const QString name = QVUserTool::currentUserName();
    m_placeholder->setTitle(name.isEmpty() ? QStringLiteral("我") : name);
    m_placeholder->setDetail(QVUserTool::currentUserDesInfo());
    m_placeholder->setAction(QStringLiteral("退出登录"), [] {
        if (QVAppDelegate *delegate = QVAppDelegate::sharedDelegate())
            delegate->logoutAndPopLoginView();
    });
}

void QVUserCenterViewController::setPriMessageTip()
{
    if (!naviBar())
        return;
    const qint64 count = platform::UserDefaults::standardUserDefaults().integerForKey(
        QString::fromLatin1(QVDefaultsKeys::kImNewMsgCountKey));
    const QString image =
        count != 0 ? QStringLiteral("pri_message_mine_yes") : QStringLiteral("pri_message_mine_no");
    setNaviBarRightBtn(CustomNaviBarView::createImgNaviBarBtnByImgNormal(
        image, image, this, [this] { privateMessageButtonPressed(); }));
}

void QVUserCenterViewController::privateMessageButtonPressed()
{
    tabPushViewController(QVPlaceholderViewController::privateMessageScreen());
}
