#include "class/QVMyClassViewController.h"

#include "account/QVPlaceholderViewController.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "platform/foundation/UserDefaults.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVLook.h"
#include "widgets/QVPlaceholderView.h"

QVMyClassViewController::QVMyClassViewController(QObject *parent) : ZRMyViewController(parent) {}

QVMyClassViewController::~QVMyClassViewController() = default;

void QVMyClassViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarLeftBtn(nullptr);
    setNaviBarTitle(QStringLiteral("班级"));
    const QRectF bounds = view()->bounds();
    m_placeholder = new QVPlaceholderView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                                 bounds.height() - QVLook::kNavigationBarHeight));
    m_placeholder->setAutoresizingMask(platform::ui::View::FlexibleWidth |
                                       platform::ui::View::FlexibleHeight);
    view()->insertSubviewAtIndex(m_placeholder, 0);
    setPriMessageTip();
    initViewDidLoad();
}

QString QVMyClassViewController::classTitle()
{
    const QString className = VariantValue::textValue(QVUserTool::currentClassName());
    if (QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher)
        return className;
    const QString child = VariantValue::textValue(QVUserTool::currentStudentName());
    if (child.isEmpty())
        return className;
    return className.isEmpty() ? child : QStringLiteral("%1 · %2").arg(child, className);
}

void QVMyClassViewController::initViewDidLoad()
{
    if (!m_placeholder)
        return;
    const QString title = classTitle();
    m_placeholder->setTitle(title.isEmpty() ? QStringLiteral("班级") : title);
    m_placeholder->setDetail(QStringLiteral("班级通知、作业与成长记录即将上线。"));
}

void QVMyClassViewController::setPriMessageTip()
{
    if (!naviBar())
        return;
    const qint64 count = platform::UserDefaults::standardUserDefaults().integerForKey(
        QString::fromLatin1(QVDefaultsKeys::kImNewMsgCountKey));
    const QString image = count != 0 ? QStringLiteral("pri_message_yes") : QStringLiteral("pri_message_no");
    setNaviBarRightBtn(CustomNaviBarView::createImgNaviBarBtnByImgNormal(
        image, image, this, [this] { privateMessageButtonPressed(); }));
}

void QVMyClassViewController::privateMessageButtonPressed()
{
    tabPushViewController(QVPlaceholderViewController::privateMessageScreen());
}
