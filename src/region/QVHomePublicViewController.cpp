/*
 * Loads a module's sub-items and shows the page of the selected one below a row of pills. Control
 * runs from viewDidLoad through requestCurMenuData to setTopMenuView, which builds the pills and
 * selects the first. Each selection reaches topMenuControlClickedAtIndex, which discards the
 * embedded page and has makePage build the next from the routing result. The pill index and
 * m_menuInfos must match, since the index is the only thing a selection carries.
 */
#include "region/QVHomePublicViewController.h"

#include <QCoreApplication>

#include "core/QVConfigrationTool.h"
#include "core/QVMenuDataTool.h"
#include "core/QVUserTool.h"
#include "core/region/QVTopMenuLayout.h"
#include "platform/ui/View.h"
#include "region/QVEdcConsultViewController.h"
#include "region/QVEdcNewsViewController.h"
#include "region/QVEdcNoticeListViewController.h"
#include "region/QVEdcOverViewController.h"
#include "region/QVEducationAdviceViewController.h"
#include "region/QVEducationIntroViewController.h"
#include "region/QVEducationWebViewController.h"
#include "region/QVExaminationNewsViewController.h"
#include "region/QVIntroCommonViewController.h"
#include "region/QVServiceIntroViewController.h"
#include "region/QVSexondDefaultViewController.h"
#include "widgets/QVLinkWebViewController.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

QVHomePublicViewController::QVHomePublicViewController(QObject *parent) : ZRMyViewController(parent) {}

QVHomePublicViewController::~QVHomePublicViewController() = default;

// Created on first use and kept for the controller's lifetime; the caller gets a borrowed pointer.
QVMenuDataTool *QVHomePublicViewController::menuTool()
{
    if (!m_menuTool)
        m_menuTool = std::make_unique<QVMenuDataTool>();
    return m_menuTool.get();
}

// The page comes back without a parent, so the caller takes charge of it, and it may be null.
// Settings such as newsType, aType or linkString are applied before the page is returned, so they
// are in place before its view is first requested. A new routable class needs a branch here, or
// its menu item opens nothing.
QVHomeSecondParentViewController *QVHomePublicViewController::makePage(const QVRegionMenuRoute::Page &page)
{
    QVHomeSecondParentViewController *made = nullptr;
    const QString &name = page.className;
    if (name == QLatin1String("QVEdcNewsViewController")) {
        auto *news = new QVEdcNewsViewController();
        news->setNewsType(page.newsType);
        made = news;
    } else if (name == QLatin1String("QVIntroCommonViewController")) {
        auto *schools = new QVIntroCommonViewController();
        schools->setAType(page.aType);
        schools->setRegionCode(page.regionCode);
        made = schools;
    } else if (name == QLatin1String("QVLinkWebViewController")) {
        auto *web = new QVLinkWebViewController();
        web->setLinkString(page.linkString);
        made = web;
    } else if (name == QLatin1String("QVEdcNoticeListViewController")) {
        made = new QVEdcNoticeListViewController();
    } else if (name == QLatin1String("QVEducationIntroViewController")) {
        made = new QVEducationIntroViewController();
    } else if (name == QLatin1String("QVEdcConsultViewController")) {
        made = new QVEdcConsultViewController();
    } else if (name == QLatin1String("QVEducationWebViewController")) {
        made = new QVEducationWebViewController();
    } else if (name == QLatin1String("QVExaminationNewsViewController")) {
        made = new QVExaminationNewsViewController();
    } else if (name == QLatin1String("QVServiceIntroViewController")) {
        made = new QVServiceIntroViewController();
    } else if (name == QLatin1String("QVEdcOverViewController")) {
        made = new QVEdcOverViewController();
    } else if (name == QLatin1String("QVEducationAdviceViewController")) {
        made = new QVEducationAdviceViewController();
    } else if (name == QLatin1String(QVRegionMenuRoute::kPlaceholderClass)) {
        made = new QVSexondDefaultViewController();
    }
    // An empty routed title leaves whatever title the page gave itself.
    if (made && !page.title.isEmpty())
        made->setTitle(page.title);
    return made;
}

void QVHomePublicViewController::loadView()
{
    ZRMyViewController::loadView();
    View *root = view();
    // The content begins where the pills end, and its height shrinks by the same amount so that it
    // finishes at the root's lower edge.
    const qreal top = kTopMenuTop + QVTopMenuLayout::kHeight;
    m_contentView = new View(QRectF(0, top, root->width(), root->height() - top));
    m_contentView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_contentView->setBackgroundColor(Qt::white);
    root->addSubview(m_contentView);
}

// The title and dic must be set before the view loads: both are read here, and dic's id tells the
// server which module's sub-items to list.
void QVHomePublicViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title());
    requestCurMenuData();
}

void QVHomePublicViewController::requestCurMenuData()
{
    const QVariantMap parameters{{QStringLiteral("educationId"), QVUserTool::currentEducationId()},
                                 {QStringLiteral("parentId"), m_dic.value(QStringLiteral("id"))},
                                 {QStringLiteral("version"), QCoreApplication::applicationVersion()}};
    // The answer may arrive after the user has left and the controller is gone, hence the guarded
    // pointer instead of a bare this.
    const QPointer<QVHomePublicViewController> self(this);
    menuTool()->getEdcMenuDataWithParameter(parameters, [self](const QVariantList &menus) {
        if (!self)
            return;
        // Counted before the list is looked at, so an empty answer counts too.
        ++self->m_menuAnswers;
        self->m_menuInfos = menus;
        self->setTopMenuView();
    });
}

void QVHomePublicViewController::setTopMenuView()
{
    // With an empty list an existing row of pills, and the page under it, stay as they are.
    if (m_menuInfos.isEmpty())
        return;
    if (m_topMenu)
        m_topMenu->deleteLater();
    const qreal width = view()->bounds().width();
    m_topMenu = new QVTopMenuControl(QRectF(0, kTopMenuTop, width, QVTopMenuLayout::kHeight));
    m_topMenu->setDelegate(this);
    m_topMenu->setMenuTitles(m_menuInfos);
    view()->addSubview(m_topMenu);
    m_topMenu->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 39.5, width, 0.5)));
    // Selecting comes last because the delegate and the titles must already be in place for the
    // first sub-item's page to open.
    m_topMenu->setSelectedIndex(0);
}

void QVHomePublicViewController::topMenuControlClickedAtIndex(QVTopMenuControl *, qint64 index)
{
    // The old page leaves both the view tree and the controller tree before its deferred deletion.
    // m_currentView is a guarded pointer, so it turns null by itself once that deletion happens,
    // even if no new page follows.
    if (m_currentView) {
        m_currentView->view()->removeFromSuperview();
        m_currentView->removeFromParentViewController();
        m_currentView->deleteLater();
    }
    const QVariantMap item = m_menuInfos.value(index).toMap();
    QVHomeSecondParentViewController *page = makePage(QVRegionMenuRoute::embeddedPageFor(
        item, QVUserTool::currentEducationRegionId(),
        QVConfigrationTool::value(QVConfigrationTool::kRegionPortalAddress)));
    // An item that routes to no known class leaves the content area empty while its pill stays
    // selected.
    if (!page)
        return;
    // The parent has to be set before view() is called: QVIntroCommonViewController, for one,
    // checks it while laying out to decide whether to leave room for a navigation bar.
    page->setPViewController(this);
    page->view()->setFrame(m_contentView->bounds());
    m_contentView->addSubview(page->view());
    addChildViewController(page);
    m_currentView = page;
}
