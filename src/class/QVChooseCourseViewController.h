#pragma once

#include <functional>
#include <memory>

#include <QVariantList>

#include "core/class/QVElectiveChoice.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;
class QVElectiveHeadView;

namespace platform::ui {
class Button;
}

// "选课": the electives open to the current pupil, in five columns (course, introduction, time, number
// of pupils, choice), ticked and unticked within the places left and submitted as a whole set; a
// teacher sees the electives she gives in three columns with nothing to tick and no submit button.
// The number opens the pupils who chose the course, the introduction the course's detail page; the
// parent's refresh button reloads the server's ticks and drops unsaved ones.
//
// The submission runs on a client of its own, so that a refresh cannot cancel it, and the submit
// button does nothing while it runs. Only a submission the server accepts calls `didSaveChange` and
// closes the screen; otherwise the failure text shows and screen and ticks stay.
class QVChooseCourseViewController : public ZRMyViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kHeadHeight = 40;
    static constexpr qreal kSubmitHeight = 44;

    explicit QVChooseCourseViewController(QObject *parent = nullptr);
    ~QVChooseCourseViewController() override;

    std::function<void()> didSaveChange() const { return m_didSaveChange; }
    void setDidSaveChange(std::function<void()> block) { m_didSaveChange = std::move(block); }

    void viewDidLoad() override;

    void requestCanSelectedSyllabusViewInfoShowHUD(bool showHUD);
    void rightRefreshButtonPressed();
    void dealCanChoosedData(const QVariant &answer);
    void selectedButtonPressed(platform::ui::Button *button);
    void courseDetailPressed(platform::ui::Button *button);
    void numberButtonPressed(platform::ui::Button *button);
    void postCourseButtonPressed(platform::ui::Button *button);
    void layoutHeadView();

    QVElectiveHeadView *headView() const { return m_headView; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::Button *postCourseButton() const { return m_postCourseButton; }
    // None for a teacher.
    platform::ui::Button *refreshButton() const { return m_refreshButton; }
    const QVariantList &canSelectedCourseData() const { return m_choice.courses(); }
    const QVariantList &didSelectedCourseData() const { return m_choice.tickedIds(); }
    bool isPosting() const { return m_posting; }

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;

private:
    void postFinished(const QString &failure);

    std::function<void()> m_didSaveChange;
    QVElectiveChoice m_choice;
    QVElectiveHeadView *m_headView = nullptr;
    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::Button *m_postCourseButton = nullptr;
    platform::ui::Button *m_refreshButton = nullptr;
    std::unique_ptr<HSHttpClient> m_postClient;
    bool m_posting = false;
};
