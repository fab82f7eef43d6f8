#pragma once

#include "core/region/QVEdcChannelTool.h"
#include "region/QVRegionListPage.h"

// The bureau's official channels. A tap carries out the channel's one action at once, or offers two or
// three in a sheet (QVEdcChannelTool): a microblog or web site opens in the app's web screen, a WeChat
// account name is copied ("微信号复制成功").
class QVEducationWebViewController : public QVRegionListPage
{
    Q_OBJECT

public:
    explicit QVEducationWebViewController(QObject *parent = nullptr);
    ~QVEducationWebViewController() override;

    void dealDataWithInfo(const QVEdcChannelTool::Action &action);

    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

protected:
    QVListRequest::Request listRequest() const override;
    qreal rowHeight() const override;
};
