#include "school/QVMySchoolViewController.h"

#include "account/ChooseLoginUserView.h"
#include "app/QVAppDelegate.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/account/QVLoginTool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVLook.h"
#include "widgets/QVPlaceholderView.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

QVMySchoolViewController::QVMySchoolViewController(QObject *parent) : ZRMyViewController(parent) {}

QVMySchoolViewController::~QVMySchoolViewController()
{
    if (m_chooseLoginUserView)
        m_chooseLoginUserView->disMiss();
}

ChooseLoginUserView *QVMySchoolViewController::chooseLoginUserView() const
{
    return m_chooseLoginUserView;
}

void QVMySchoolViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarLeftBtn(nullptr);
    setNaviBarTitle(QString());

    // The school's name stands as the bar's title and opens the identity choice.
    m_schoolNameButton = new Button(CustomNaviBarView::titleViewFrame());
    m_schoolNameButton->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    m_schoolNameButton->titleLabel()->setFont(QVLook::headingFont());
    m_schoolNameButton->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    m_schoolNameButton->titleLabel()->setMinimumScaleFactor(0.7);
    m_schoolNameButton->setTitleColor(QVLook::tintColor());
    m_schoolNameButton->setTitleColor(QVLook::tintColor().lighter(150), Control::StateHighlighted);
    m_schoolNameButton->addTarget(
        this, [this] { currentSchoolNameViewPressed(); }, Control::TouchUpInside);
    naviBar()->addSubview(m_schoolNameButton);

    const QRectF bounds = view()->bounds();
    m_placeholder = new QVPlaceholderView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                                 bounds.height() - QVLook::kNavigationBarHeight));
    m_placeholder->setAutoresizingMask(platform::ui::View::FlexibleWidth |
                                       platform::ui::View::FlexibleHeight);
    view()->insertSubviewAtIndex(m_placeholder, 0);
    setSchoolNameLogoInfo();
}

void QVMySchoolViewController::setSchoolNameLogoInfo()
{
    if (!m_placeholder)
        return;
    const QString schoolName =
        VariantValue::textValue(QVUserTool::currentSchoolInfo().value(QStringLiteral("name")));
    const bool canSwitch = QVUserTool::currentUserAllPreInfo().size() > 1;
    const QString title = schoolName.isEmpty() ? QStringLiteral("学校") : schoolName;
    m_schoolNameButton->setTitle(canSwitch ? title + QStringLiteral(" ▾") : title);
    m_placeholder->setTitle(title);
    m_placeholder->setDetail(QVUserTool::currentUserDesInfo() +
                             QStringLiteral("\n学校新闻、通知与通讯录即将上线。"));
    if (canSwitch)
        m_placeholder->setAction(QStringLiteral("切换身份"), [this] { currentSchoolNameViewPressed(); });
    else
        m_placeholder->setAction(QString(), {});
}

void QVMySchoolViewController::currentSchoolNameViewPressed()
{
    if (m_chooseLoginUserView) {
        m_chooseLoginUserView->disMiss();
        m_chooseLoginUserView = nullptr;
    }
    auto *card = new ChooseLoginUserView(QRectF(0, 0, 250, 300), QStringLiteral("请选择"), true);
    m_chooseLoginUserView = card;
    card->setData(QVUserTool::currentUserAllPreInfo());
    const QPointer<QVMySchoolViewController> self(this);
    card->setDidChooseUser([self](const QVariantMap &identity) {
        if (self)
            self->switchIdentity(identity);
    });
    card->show();
}

void QVMySchoolViewController::switchIdentity(const QVariantMap &identity)
{
    const QPointer<QVMySchoolViewController> self(this);
    platform::ImClient::instance().asyncLogoff(
        true, [self, identity](const QVariantMap &, const platform::ImErrorOpt &error) {
            if (!self)
                return;
            // Nobody signed in to the IM service is as good as signed off.
            if (error && error->code != platform::ImError::NotLoggedIn) {
                UIViewController_ZRPOP::popAlertWithInfo(self, QStringLiteral("切换失败"));
                return;
            }
            platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
            defaults.setBool(false, QString::fromLatin1(QVDefaultsKeys::kImDidLoginKey));
            defaults.synchronize();
            self->startLoginWithUserInfo(identity);
        });
}

void QVMySchoolViewController::startLoginWithUserInfo(const QVariantMap &identity)
{
    m_loginTool = QVLoginTool::initShowHUD(true, true);
    const QPointer<QVMySchoolViewController> self(this);
    m_loginTool->startLoginWithUserInfo(identity, [self](bool success, const QString &) {
        if (!self)
            return;
        self->m_loginTool.reset();
        if (!success) {
            self->switchFailed();
            return;
        }
        self->setSchoolNameLogoInfo();
        if (QVAppDelegate *delegate = QVAppDelegate::sharedDelegate()) {
            delegate->addRefreshIndex(2);
            delegate->addRefreshIndex(3);
        }
        platform::NotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(QVNotificationNames::kStartLoadInitDataNotification));
    });
}

void QVMySchoolViewController::switchFailed()
{
    UIAlertView_CallBackBlock::alertWithCallBackBlock(
        [](int buttonIndex) {
            if (buttonIndex != 0)
                return;
            if (QVAppDelegate *delegate = QVAppDelegate::sharedDelegate())
                delegate->popLoginView();
        },
        QStringLiteral(""), QStringLiteral("切换失败！"), QString(),
        {QStringLiteral("重新登录"), QStringLiteral("取消")});
}
