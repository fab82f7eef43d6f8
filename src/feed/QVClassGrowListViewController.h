#pragma once

#include <functional>
#include <memory>

#include <QVariant>
#include <QVariantList>

#include "core/feed/QVClassStudentSelection.h"
#include "platform/ui/CollectionView.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;

namespace platform::ui {
class Button;
}

// The students of the current class in a grid, for teachers, in three modes (QVClassStudentSelection):
// records (info type 0) opens a student's growth records and offers "添加" for a record the teacher
// addresses here; choose (info type 3 with a selected block) hands the chosen students to the add-record
// screen; forward (info type 3 with `growId`) copies a growth record to the chosen students. The list
// shows from the class's student cache first, then from the server.
class QVClassGrowListViewController : public ZRMyViewController,
                                      public platform::ui::CollectionViewDataSource,
                                      public platform::ui::CollectionViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(int infoType READ infoType WRITE setInfoType)
    Q_PROPERTY(QVariant growId READ growId WRITE setGrowId)

public:
    // The chosen students and whether they are every student listed.
    using SelectedBlock = std::function<void(const QVariantList &students, bool all)>;
    static constexpr qreal kFinishButtonHeight = 44;
    static constexpr int kForwardedAlertTag = -100;

    explicit QVClassGrowListViewController(QObject *parent = nullptr);
    ~QVClassGrowListViewController() override;

    int infoType() const { return m_infoType; }
    void setInfoType(int infoType) { m_infoType = infoType; }
    QVariant growId() const { return m_growId; }
    void setGrowId(const QVariant &growId) { m_growId = growId; }
    void setSelectedBlock(SelectedBlock block) { m_selectedBlock = std::move(block); }
    QVClassStudentSelection::Mode mode() const;

    const QVClassStudentSelection &selection() const { return m_selection; }
    platform::ui::CollectionView *collectionView() const { return m_collectionView; }
    platform::ui::Button *finishButton() const { return m_finishButton; }
    bool isForwarding() const { return m_forwarding; }

    void viewDidLoad() override;
    void requestClassStudentDataInfo();
    // Shows `students` (a cached list or the server's answer).
    void dealStudentData(const QVariantList &students);
    // "添加", "全选", "选好了".
    void addGrowPressed();
    void allButtonPressed();
    void finishedBtnPressed();

    int collectionViewNumberOfItemsInSection(platform::ui::CollectionView *view, int section) override;
    platform::ui::CollectionViewCell *
    collectionViewCellForItemAtIndexPath(platform::ui::CollectionView *view,
                                         const platform::ui::IndexPath &indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(platform::ui::CollectionView *view,
                                                const platform::ui::IndexPath &indexPath) override;

private:
    void layoutStudentMenuView();
    void pasteGrowToStudents();
    void setForwarding(bool forwarding);

    int m_infoType = QVClassStudentSelection::RecordsInfoType;
    QVariant m_growId;
    SelectedBlock m_selectedBlock;
    QVClassStudentSelection m_selection;
    platform::ui::CollectionView *m_collectionView = nullptr;
    platform::ui::Button *m_finishButton = nullptr;
    std::unique_ptr<HSHttpClient> m_forwardClient;
    bool m_forwarding = false;
};
