#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "feed/QVGrowContnetViewControllerDelegate.h"
#include "feed/QVMainMenuItemDelegate.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/ScrollView.h"
#include "widgets/ZRMyViewController.h"

class QVGrowContnetViewController;
class QVMainMenuItem;

// The growth records: one timeline per child side by side on a paging scroll view, every child of the
// signed-in parent, or the one student a teacher opened (`studentId`). The title names the child in
// view. The page keeps the growth labels fresh ("uCurrentGrowLabels") and turns the menu's choices
// (summaries, a day, labels) into filters of the timeline in view. A teacher adds records ("添加"); a
// parent changes a timeline's background picture ("更多"). The share control of each timeline copies
// the signed link to that child's records.
class QVGrowTreeViewController : public ZRMyViewController,
                                 public QVGrowContnetViewControllerDelegate,
                                 public QVMainMenuItemDelegate,
                                 public platform::ui::ScrollViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariant studentId READ studentId WRITE setStudentId)

public:
    enum MenuChoice { SummaryChoice = 1, DateChoice = 2, LabelChoice = 3 };
    static constexpr const char *kCopiedText = "复制成功";

    explicit QVGrowTreeViewController(QObject *parent = nullptr);
    ~QVGrowTreeViewController() override;

    QVariant studentId() const { return m_studentId; }
    void setStudentId(const QVariant &studentId) { m_studentId = studentId; }

    // The timeline at the current page; none past the end.
    QVGrowContnetViewController *currentGrowContentViewController() const;
    const QList<QPointer<QVGrowContnetViewController>> &growContentVCs() const { return m_growContentVCs; }
    int currentPage() const { return m_currentPage; }
    const QVariantList &currentGrowSummaryDatas() const { return m_currentGrowSummaryDatas; }
    const QVariantMap &currentStudentData() const { return m_currentStudentData; }
    platform::ui::ScrollView *contentScrollView() const { return m_contentScrollView; }

    // The labels request ("value/list", keyword "grow,label").
    void requestStudentInfo();
    // The growth menu over the timelines, and its questions and choices.
    QVMainMenuItem *mainMenuItem() const { return m_mainMenuItem; }
    void mainMenuItemScrollToTop() override;
    void mainMenuItemFeedBackDataToMainView(QVMainMenuItem *menu, const QVariant &data, int type) override;
    void mainMenuItemFeedBackDataToMainView(const QVariant &data, int type);
    QVariantList mainMenuItemSummarizeDataArray() const override { return m_currentGrowSummaryDatas; }
    QVariantList mainMenuItemLabelDataArray() const override;
    QVariantList summarizeDataArray() const { return m_currentGrowSummaryDatas; }

    void addStudentGrowTreeButtonPressed();
    void moreButtonPressed();
    void changeGrowTreeBgImageView();
    // Puts the signed link to the records of `timeline`'s child on the pasteboard, with a tip; without
    // a timeline, of the child in view.
    void pasteLinkToShare(QVGrowContnetViewController *timeline);
    void pasteLinkToShare() { pasteLinkToShare(currentGrowContentViewController()); }
    // Replaces the picker's file dialog (tests, other platforms).
    void setImagePickerChooser(platform::ui::ImagePicker::Chooser chooser) { m_chooser = std::move(chooser); }

    void viewDidLoad() override;
    void growContentViewBlockSummaryData(QVGrowContnetViewController *timeline,
                                         const QVariantList &summaryDatas) override;
    void growContentViewBlockCurrentStudentData(QVGrowContnetViewController *timeline,
                                                const QVariantMap &studentData) override;
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;

private:
    void initGrowContentDataView();
    void pickBackground(platform::ui::ImagePicker::SourceType source);
    void setBackgroundOfCurrentPage(const QImage &picture);

    QVariant m_studentId;
    QList<QPointer<QVGrowContnetViewController>> m_growContentVCs;
    int m_currentPage = 0;
    QVariantList m_currentGrowSummaryDatas;
    QMap<int, QVariantList> m_currentGrowLabels;
    QVariantMap m_currentStudentData;
    platform::ui::ScrollView *m_contentScrollView = nullptr;
    QVMainMenuItem *m_mainMenuItem = nullptr;
    platform::ui::ImagePicker::Chooser m_chooser;
};
