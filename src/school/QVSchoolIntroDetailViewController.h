#pragma once

#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// A school's introduction: its pictures above rows for the address, web site, e-mail and telephone
// numbers it has, and its introduction text below them. The opener gives the school's record (`data`)
// and id (`schoolId`); the screen loads the school afresh and shows nothing until the answer comes.
// The web site opens in the web page; a number is dialled, several are offered to choose from first.
class QVSchoolIntroDetailViewController : public ZRMyViewController,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap data READ data WRITE setData)
    Q_PROPERTY(QVariant schoolId READ schoolId WRITE setSchoolId)

public:
    static constexpr const char *kTitle = "学校简介";
    static constexpr const char *kNoDescriptionText = "暂无简介";
    static constexpr const char *kLoadFailedTip = "网络连接失败";
    static constexpr const char *kChooseNumberMessage = "请选择要拨打的电话号码";
    static constexpr const char *kPhoneSeparator = "、";
    static constexpr int kCarouselTag = 1000;
    static constexpr qreal kTallCarouselHeight = 220;
    static constexpr qreal kCarouselHeight = 180;

    explicit QVSchoolIntroDetailViewController(QObject *parent = nullptr);
    ~QVSchoolIntroDetailViewController() override;

    QVariantMap data() const { return m_data; }
    void setData(const QVariantMap &data) { m_data = data; }
    QVariant schoolId() const { return m_schoolId; }
    void setSchoolId(const QVariant &schoolId) { m_schoolId = schoolId; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    // The keys of the rows shown, in row order.
    QStringList titleArray() const { return m_titleArray; }
    // The footer's text label, once an answer came.
    platform::ui::Label *descriptionLabel() const;

    // The cache name of a school: "get_school_<id>".
    QString cacheName() const;
    // Only http and https addresses open as a web page; anything else (another scheme, no scheme, a
    // script) is not opened.
    static bool opensAsWebPage(const QUrl &url);

    void requestSchoolDetailData();
    void dealData();
    void setTableFootView();
    void layoutTopNewsScrollImagesView();

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void openUrlRow();
    void callPhoneRow();

    QVariantMap m_data;
    QVariant m_schoolId;
    QStringList m_titleArray;
    platform::ui::TableView *m_myTableView = nullptr;
};
