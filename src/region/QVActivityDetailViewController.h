#pragma once

#include <QPointer>
#include <QVariantMap>

#include "region/QVNewsBottomMenuViewDelegate.h"
#include "widgets/QVMyWebView.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
}

// One activity of the bureau: its static page, "分享" with the activity menu (three ways of sharing and
// "在浏览器中打开"), and, when the activity has a link, a detail button at the bottom that follows it
// (QVActivityLinkTool says where). Only http and https addresses reach the system or the app's web
// screen; a link of any other kind opens nothing.
class QVActivityDetailViewController : public ZRMyViewController, public QVNewsBottomMenuViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap activityInfo READ activityInfo WRITE setActivityInfo)

public:
    static constexpr qreal kDetailButtonHeight = 44;

    explicit QVActivityDetailViewController(QObject *parent = nullptr);
    ~QVActivityDetailViewController() override;

    QVariantMap activityInfo() const { return m_activityInfo; }
    void setActivityInfo(const QVariantMap &activityInfo) { m_activityInfo = activityInfo; }

    QVMyWebView *myWebView() const { return m_myWebView; }
    platform::ui::Button *detailButton() const { return m_detailButton; }
    QString pageAddress() const;

    void viewDidLoad() override;

    void shareButtonPressed();
    void newsBottomMenuViewClickedAtIndex(QVNewsBottomMenuView *menu, int index) override;
    void detailButtonPressed();

private:
    QVariantMap m_activityInfo;
    QPointer<QVMyWebView> m_myWebView;
    platform::ui::Button *m_detailButton = nullptr;
};
