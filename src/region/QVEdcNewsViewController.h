#pragma once

#include "region/QVRegionListPage.h"

// The bureau's news of one type (set before the page loads); type 2040, the examination news, also
// shows each item's kind. A tap opens the news web page as regional news. A list the server answers
// empty says "暂无数据" (a type the bureau publishes nothing under, 招生信息 among them).
class QVEdcNewsViewController : public QVRegionListPage
{
    Q_OBJECT
    Q_PROPERTY(qint64 newsType READ newsType WRITE setNewsType)

public:
    static constexpr qint64 kExamNewsType = 2040;
    static constexpr const char *kNoDataText = "暂无数据";

    explicit QVEdcNewsViewController(QObject *parent = nullptr);
    ~QVEdcNewsViewController() override;

    qint64 newsType() const { return m_newsType; }
    void setNewsType(qint64 newsType) { m_newsType = newsType; }

    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

protected:
    QVListRequest::Request listRequest() const override;
    qreal rowHeight() const override;
    void showList(const QVariantList &list, bool cached) override;

private:
    qint64 m_newsType = 0;
};
