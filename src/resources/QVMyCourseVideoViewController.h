#pragma once

#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class MoviePlayerViewController;
} // namespace platform::ui

// "微课堂": the classroom videos of one course of the current class (the list cached for the class and
// course first). A row's play button streams its video in the movie player, with a full-screen button
// over the player's controls that turns the video into landscape and back.
class QVMyCourseVideoViewController : public ZRMyViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariant courseId READ courseId WRITE setCourseId)

public:
    explicit QVMyCourseVideoViewController(QObject *parent = nullptr);
    ~QVMyCourseVideoViewController() override;

    QVariant courseId() const { return m_courseId; }
    void setCourseId(const QVariant &courseId) { m_courseId = courseId; }

    void viewDidLoad() override;
    void requestClassVideoViewInfo();
    // Plays the video of the row the button belongs to (its tag).
    void playVideoButtonPressed(platform::ui::Button *sender);
    void fullScreen(platform::ui::Button *sender);

    // The list's cache name: the class and the course.
    static QString cacheName(const QVariant &courseId);

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    const QVariantList &myVideoData() const { return m_myVideoData; }
    platform::ui::MoviePlayerViewController *playerViewController() const { return m_playerViewController; }
    platform::ui::Button *fullScreenButton() const { return m_fullScreenButton; }

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;

private:
    QVariant m_courseId;
    QVariantList m_myVideoData;
    platform::ui::TableView *m_myTableView = nullptr;
    QPointer<platform::ui::MoviePlayerViewController> m_playerViewController;
    QPointer<platform::ui::Button> m_fullScreenButton;
};
