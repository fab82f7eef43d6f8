#include "region/QVRegionEducationViewController.h"

#include "app/QVAppDelegate.h"
#include "core/QVNotificationNames.h"
#include "core/QVUserTool.h"
#include "platform/foundation/NotificationCenter.h"
#include "widgets/QVLook.h"
#include "widgets/QVPlaceholderView.h"

namespace {
const QString kStartLoadInitDataWhenLogin =
    QString::fromLatin1(QVNotificationNames::kStartLoadInitDataWhenLoginNotification);
const QString kStartLoadInitData = QString::fromLatin1(QVNotificationNames::kStartLoadInitDataNotification);
} // namespace

QVRegionEducationViewController::QVRegionEducationViewController(QObject *parent) : ZRMyViewController(parent)
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, kStartLoadInitDataWhenLogin,
                       [this](const platform::Notification &) { didSignIn(); });
    center.addObserver(this, kStartLoadInitData, [this](const platform::Notification &) { reloadContent(); });
}

QVRegionEducationViewController::~QVRegionEducationViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVRegionEducationViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarLeftBtn(nullptr);
    setNaviBarTitle(QStringLiteral("区域"));
    const QRectF bounds = view()->bounds();
    m_placeholder = new QVPlaceholderView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                                 bounds.height() - QVLook::kNavigationBarHeight));
    m_placeholder->setAutoresizingMask(platform::ui::View::FlexibleWidth |
                                       platform::ui::View::FlexibleHeight);
    view()->insertSubviewAtIndex(m_placeholder, 0);
    reloadContent();
}

void QVRegionEducationViewController::reloadContent()
{
    if (!m_placeholder)
        return;
    if (QVUserTool::currentUserType() == QVUserTool::kUserTypeSignedOut) {
        m_placeholder->setTitle(QStringLiteral("区域教育资讯"));
        m_placeholder->setDetail(QStringLiteral("登录后查看学校与班级的通知、作业和动态。"));
        m_placeholder->setAction(QStringLiteral("登录"), [] {
            if (QVAppDelegate *delegate = QVAppDelegate::sharedDelegate())
                delegate->popLoginView();
        });
        return;
    }
    m_placeholder->setTitle(QVUserTool::currentEducationName());
    m_placeholder->setDetail(QStringLiteral("区域新闻、通知与政策即将上线。"));
    m_placeholder->setAction(QString(), {});
}

std::optional<int> QVRegionEducationViewController::tabAfterSignIn()
{
    switch (QVUserTool::currentUserType()) {
    case QVUserTool::kUserTypeTeacher:
        return QVUserTool::currentAllClasses().isEmpty() ? 1 : 2;
    case QVUserTool::kUserTypeParent:
        return 2;
    default:
        return std::nullopt;
    }
}

void QVRegionEducationViewController::didSignIn()
{
    if (const std::optional<int> tab = tabAfterSignIn()) {
        if (QVAppDelegate *delegate = QVAppDelegate::sharedDelegate())
            delegate->setTabSelectAtIndex(*tab);
    }
    reloadContent();
}
