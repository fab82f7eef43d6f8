#pragma once

#include <optional>

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "widgets/QVDatePickerViewDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform {
struct HttpError;
}
namespace platform::ui {
class Button;
class Label;
} // namespace platform::ui

// "详细资料": one child's photo, name, class and school, with the birthday and gender that can be
// changed. Mode 0 (a parent's own child) adds the signed-in parent's relation to the child; mode 1
// (a teacher's class member management) lists the child's parents, whose links the teacher approves
// or refuses, whose relation the teacher sets and whom the teacher removes or adds ("添加家长").
// A refusal of the server shows its message and changes nothing on the screen. When the child's own
// record changed here, the opener's refresh block runs each time the screen goes off screen.
class QVMemberAndVirivManagerViewController : public ZRMyViewController,
                                              public platform::ui::TableViewDataSource,
                                              public platform::ui::TableViewDelegate,
                                              public QVDatePickerViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap data READ data WRITE setData)
    Q_PROPERTY(int aType READ aType WRITE setAType)

public:
    static constexpr qreal kHeaderHeight = 90;
    static constexpr qreal kParentsHeaderHeight = 25;
    // The title label of a row, in the cell's content view.
    static constexpr int kRowTitleTag = 501;

    explicit QVMemberAndVirivManagerViewController(QObject *parent = nullptr);
    ~QVMemberAndVirivManagerViewController() override;

    QVariantMap data() const { return m_data; }
    void setData(const QVariantMap &data) { m_data = data; }
    // 0: a parent's own child; 1: class member management.
    int aType() const { return m_aType; }
    void setAType(int type) { m_aType = type; }

    void requestRelationData();
    void requestParentsData();
    // `sexCode` QVVirivTool::kNoGender, or `birthday` none, leaves that part unchanged.
    void editStudentInfoWithSexCode(int sexCode, const std::optional<QDateTime> &birthday);
    void editStudentRelationWithCode(int code, const QVariant &parentId);
    void receiveParentJoinWith(const QVariantMap &parent);
    void deleteParentInfoWith(const QVariantMap &parent);
    void addParentButtonPressed();
    void headBtnClick();

    // Section 0 holds row titles; section 1 (mode 1) the parent records.
    const QList<QVariantList> &titles() const { return m_titles; }
    const QList<QStringList> &values() const { return m_values; }
    int sexCode() const { return m_sexCode; }
    bool isRefresh() const { return m_isRefresh; }
    platform::ui::TableView *table() const { return m_table; }
    platform::ui::Button *headButton() const { return m_headButton; }
    platform::ui::Label *nameLabel() const { return m_nameLabel; }
    platform::ui::Label *classLabel() const { return m_classLabel; }
    platform::ui::Label *schoolLabel() const { return m_schoolLabel; }

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    void datePickerView(QVDatePickerView *datePickerView, const QDateTime &feedBackData) override;

    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView *tableView,
                                        const platform::ui::IndexPath &indexPath) override;
    void tableViewCommitEditingStyle(platform::ui::TableView *tableView,
                                     platform::ui::TableViewCell::EditingStyle style,
                                     const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    QWidget *tableViewViewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void setDataSource();
    void initView();
    void setMyTableHeaderView();
    void setHeaderViewData();
    void setMyTableFooterView();
    void dealValueWithData(const QVariantList &parents);
    void showRelationSheet(const QVariant &parentId);
    // Shows the refusal in `answer` and returns true; false for any other answer.
    bool showRefusal(const QVariant &answer);
    void showFailure(const platform::HttpError &error);

    QVariantMap m_data;
    int m_aType = 0;
    QList<QVariantList> m_titles;
    QList<QStringList> m_values;
    int m_sexCode = 0;
    bool m_isRefresh = false;
    platform::ui::TableView *m_table = nullptr;
    platform::ui::Button *m_headButton = nullptr;
    platform::ui::Label *m_nameLabel = nullptr;
    platform::ui::Label *m_classLabel = nullptr;
    platform::ui::Label *m_schoolLabel = nullptr;
};
