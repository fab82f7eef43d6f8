#pragma once

#include <memory>

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "homework/QVPopCommentView.h"
#include "homework/QVPopCommentViewDelegate.h"
#include "platform/ui/TableView.h"
#include "widgets/QVChangeRequest.h"
#include "widgets/QVFinishedStudentsView.h"
#include "widgets/QVLook.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
}

class HSHttpClient;
class QVHomeSchoolEduCell;

// The older homework list: one page of the current class's homework as cards. A teacher adds homework,
// deletes it from its card and sees who finished it; a parent confirms the child finished it (and then
// sees the names) and opens its comments. The pop-up comment box is shown only through
// popParentCommentView.
//
// A mark, a delete or a pop-up comment runs on a request of its own (a reload never cancels it, and a
// second one waits for the first to end), acts on the record captured when it was asked for, and counts
// only when the server takes it; otherwise the failure text shows and the list stays.
class QVHomeSchoolEduViewController : public ZRMyViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate,
                                      public QVPopCommentViewDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kCellIdentifier = "QVHomeSchoolEduCell";

    explicit QVHomeSchoolEduViewController(QObject *parent = nullptr);
    ~QVHomeSchoolEduViewController() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::Button *addButton() const { return m_addButton; }
    QVariantList homeworkData() const { return m_homeworkData; }
    QVFinishedStudentsView *finishedStudentsNameView() const { return m_finishedStudentsNameView; }
    QVPopCommentView *popCommentView() const { return m_popCommentView; }
    bool isChanging() const { return m_change.isRunning(); }

    void viewDidLoad() override;
    void requestHomeworkDataInfo();
    // Shows a list answer (anything else is ignored).
    void dealNoticeDataWithData(const QVariant &data);
    void addHomeworkButtonPressed();
    // A press of a card's button: 0 finish, 1 comment, -100 delete; other values are ignored.
    void homeworkCell(QVHomeSchoolEduCell *cell, int clickAtIndex);
    // Shows the pop-up comment box for `record` (the homework the comment goes to).
    void popParentCommentView(const QVariantMap &record);
    void popCommentPostWithText(const QString &text) override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void showFinishedNames(const QVariantMap &record);
    void askToFinish(const QVariantMap &record);
    void sureFinish(const QVariantMap &record);
    void askToDelete(const QVariantMap &record);
    void sureDelete(const QVariantMap &record);
    void openComments(const QVariantMap &record);

    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::Button *m_addButton = nullptr;
    QVariantList m_homeworkData;
    // The cards' text font, made once: a font kept keeps the face it found, so measuring a thousand
    // cards does not look the face up again for each.
    const QFont m_bodyFont = QVLook::bodyFont();
    QPointer<QVFinishedStudentsView> m_finishedStudentsNameView;
    QPointer<QVPopCommentView> m_popCommentView;
    QVariantMap m_popCommentRecord;
    std::unique_ptr<HSHttpClient> m_namesClient;
    QVChangeRequest m_change;
};
