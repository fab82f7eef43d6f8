#pragma once

#include <QVariantList>

#include "platform/ui/TableView.h"
#include "region/QVFaqTableViewCell.h"
#include "widgets/QVHomeSecondParentViewController.h"

namespace platform::ui {
class SegmentedControl;
}

// The bureau's service page: a segmented control over its frequently asked questions (question, office,
// a button to the full text) and its offices (a tap dials the office; several numbers joined by "、"
// are offered in a sheet first). It opens on the offices; each switch loads the list shown anew.
class QVServiceIntroViewController : public QVHomeSecondParentViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public QVFaqTableViewCellDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kFaqSegmentTitle = "常见问题";
    static constexpr const char *kPhoneSegmentTitle = "办事机构";
    static constexpr qreal kSegmentBandHeight = 44;

    explicit QVServiceIntroViewController(QObject *parent = nullptr);
    ~QVServiceIntroViewController() override;

    platform::ui::SegmentedControl *segmentedControl() const { return m_segmentedControl; }
    platform::ui::TableView *questionTableView() const { return m_questionTableView; }
    platform::ui::TableView *phoneTableView() const { return m_phoneTableView; }
    QVariantList faqData() const { return m_faqData; }
    QVariantList phoneData() const { return m_phoneData; }
    // How many of the page's loads have ended, with an answer of any kind or a failure.
    int finishedLoads() const { return m_finishedLoads; }

    void loadView() override;
    void viewDidLoad() override;

    void menuSelectedAtIndex(int index);
    void segmentedButtonPressed(platform::ui::SegmentedControl *control);
    void requestRegionFaqInfo();
    void requestRegionPhoneInfo();
    // The band of column titles over the questions; nothing calls it.
    void layoutTopHeadView();

    void faqCellClickedWithOperation(QVFaqTableViewCell *cell, int operation) override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    static void dial(const QString &number);

    platform::ui::SegmentedControl *m_segmentedControl = nullptr;
    // The band's foot line, shown over the questions only: the offices list brings a line of its own.
    platform::ui::View *m_bandLine = nullptr;
    platform::ui::TableView *m_questionTableView = nullptr;
    platform::ui::TableView *m_phoneTableView = nullptr;
    QVariantList m_faqData;
    QVariantList m_phoneData;
    int m_finishedLoads = 0;
};
