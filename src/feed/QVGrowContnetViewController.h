#pragma once

#include <list>
#include <memory>

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>

#include "core/feed/QVGrowTimeline.h"
#include "feed/QVGrowTreeCellDelegate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;
class QVGrowContnetViewControllerDelegate;

namespace platform::ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace platform::ui

// One child's growth timeline, a page of the growth records page: the child's picture, name, gender
// and age (with the control that copies the share link), then the records newest first in sections
// by month along a white time line, 20 at a time from "grow/summary" (the first page from the response
// cache first), filtered on demand by a day, labels or a time range. A record's text opens and folds
// on a tap. A parent's background picture for the child shows behind it.
//
// The rules live in QVGrowTimeline (paging, grouping, filters, cache) and QVGrowRecordLayout (row
// heights); this screen asks and shows. Row heights are kept per row until the next answer that
// replaces the list (a page added below only adds rows); every row the table hands out is filled for
// its own record.
class QVGrowContnetViewController : public ZRMyViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public QVGrowTreeCellDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kHeaderHeight = 95;
    static constexpr int kTimeLineTag = -1000;
    static constexpr qreal kSectionHeaderHeight = 20;
    static constexpr const char *kDateFormat = "yyyy年MM月dd日 HH:mm";

    explicit QVGrowContnetViewController(QObject *parent = nullptr);
    ~QVGrowContnetViewController() override;

    QVariant studentId() const { return m_studentId; }
    void setStudentId(const QVariant &studentId) { m_studentId = studentId; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    QVGrowContnetViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVGrowContnetViewControllerDelegate *delegate) { m_delegate = delegate; }
    ZRMyViewController *pViewController() const { return m_pViewController; }
    void setPViewController(ZRMyViewController *screen) { m_pViewController = screen; }
    // Called by the share control of the header.
    void setShareAction(std::function<void()> action) { m_shareAction = std::move(action); }

    // The student request, then the first page (cache first).
    void startLoadData();
    void requestStudentInfo();
    // Tells the delegate the summaries and the student record again.
    void createGrowInfoData();
    // Loads again what is shown, from page 0.
    void refreshCurrentGrowData();
    void requestWeiboDataWhenPullBottom();
    void scrollToTop();
    // Filters: each clears the others, sets its own and reloads from page 0.
    void setSearchConditionTime(double dayStartMSecs);
    void setSearchConditionLabels(const QString &codes);
    void setSearchConditionStartTime(const QVariant &startTime, const QVariant &endTime);
    void clearAllSearchConditions();
    void reloadDataWhenConditionChange();
    // The background: the parent's picture for the child, else the built-in one (always for teachers).
    void setGrowTreeBgView();

    const QVGrowTimeline &timeline() const { return m_timeline; }
    const QVariantMap &currentStudentData() const { return m_currentStudentData; }
    QVariantMap selectedGrowData() const { return m_selectedGrowData; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::View *headerUserInfoView() const { return m_headerUserInfoView; }
    platform::ui::ImageView *userHeaderImageView() const { return m_userHeaderImageView; }
    platform::ui::Label *userNameLabel() const { return m_userNameLabel; }
    platform::ui::Label *userGenderLabel() const { return m_userGenderLabel; }
    platform::ui::Label *userAgeLabel() const { return m_userAgeLabel; }
    platform::ui::Button *shareButton() const { return m_shareButton; }
    platform::ui::ImageView *backgroundImageView() const { return m_backgroundImageView; }
    platform::ui::Label *noDataTipLabel() const { return m_noDataLabel; }
    platform::ui::View *timeLineView() const;
    // Whether a row height is kept for the row.
    bool hasCachedHeight(int section, int row) const;
    // The row heights this list measured itself as the table asked for them; an appended page's rows
    // come measured.
    int rowHeightsMeasured() const { return m_rowHeightsMeasured; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    QWidget *tableViewViewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    void tableViewWillDisplayCell(platform::ui::TableView *tableView, platform::ui::TableViewCell *cell,
                                  const platform::ui::IndexPath &indexPath) override;
    void growCellOpenLabelPressedWithState(QVGrowTreeCell *cell, bool opened) override;
    // The teacher's sheet for the row's record: forward, copy, summary, delete.
    void growMoreButtonPressedInCell(QVGrowTreeCell *cell) override;

    // The record actions. Each runs on a request client of its own: a load never cancels one, nor does
    // a later action. A write the server refuses shows its message and changes nothing here.
    void shareToClassWeiboWithGrowData(const QVariantMap &record);
    void pushToSelectStudentWithGrowData(const QVariantMap &record);
    void deleteGrowData(const QVariantMap &record);
    void sureDeleteGrowData();
    // "summary" 1 with a non-empty title, else 0; then the timeline reloads.
    void setSummaryWithTitle(const QString &title);
    // The alert answers: index 0 confirms, 1 ("取消") does nothing.
    void growAlertClickedButtonAtIndex(int tag, int buttonIndex, const QString &text = {});
    // The number of record actions whose answer has not come yet.
    int runningActionCount() const;

private:
    void buildViews();
    void load(QVGrowTimeline::Load load);
    // Shows the answer to `request`; `heights` are those of an appended page's `records`, measured
    // beforehand.
    void takeAnswer(const QVGrowTimeline::Request &request, const QString &cacheName,
                    const QVariantList &records, const QList<qreal> &heights);
    // Keeps the measured `heights` of `records` for the rows they took, the first at `row` of `section`.
    void keepMeasuredHeights(const QVariantList &records, const QList<qreal> &heights, int section, int row);
    void dealStudentDataWithInfo(const QVariantMap &student);
    void applyOutcome(const QVGrowTimeline::Outcome &outcome, bool replaced);
    // Tells the table of the rows and months a page added after those it shows.
    void appendNewRows();
    void updateTimeLine();
    void reportSummaries();
    void stopLoadMore();
    QString rowKey(const platform::ui::IndexPath &indexPath) const;
    void runAction(const QString &path, const QString &method, const QVariantMap &parameters,
                   const char *hudText, std::function<void()> done);
    void showSummaryAlert();
    void showConfirmAlert(int tag, const char *question, const char *confirm);

    QVariant m_studentId;
    int m_index = 0;
    QVGrowContnetViewControllerDelegate *m_delegate = nullptr;
    QPointer<ZRMyViewController> m_pViewController;
    std::function<void()> m_shareAction;
    std::unique_ptr<HSHttpClient> m_studentInfoHttpClient;
    QVGrowTimeline m_timeline;
    QVariantMap m_currentStudentData;
    QVariantMap m_selectedGrowData;
    QHash<QString, qreal> m_cellHeightCache;
    int m_rowHeightsMeasured = 0;
    // One client per record action, kept until the screen goes.
    std::list<std::unique_ptr<HSHttpClient>> m_actionClients;
    std::shared_ptr<int> m_runningActions = std::make_shared<int>(0);
    platform::DateFormatter m_formatter{QString::fromUtf8(kDateFormat)};

    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::ImageView *m_backgroundImageView = nullptr;
    platform::ui::View *m_headerUserInfoView = nullptr;
    platform::ui::ImageView *m_userHeaderImageView = nullptr;
    platform::ui::Label *m_userNameLabel = nullptr;
    platform::ui::Label *m_userGenderLabel = nullptr;
    platform::ui::Label *m_userAgeLabel = nullptr;
    platform::ui::Button *m_shareButton = nullptr;
    platform::ui::Label *m_noDataLabel = nullptr;
};
