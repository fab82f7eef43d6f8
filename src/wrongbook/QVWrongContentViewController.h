/*
 * Declares a table screen that is data source and delegate of its own table and also the delegate
 * of its cells, so row taps, swipes and the cells' own buttons all arrive at one object. Whoever
 * opens it sets the course, content type and filters through inline setters that only store the
 * value; no request starts from them. The row data and the row picked for an action are held as
 * plain variant containers and can be read through const accessors.
 */
#pragma once

#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "core/wrongbook/QVWrongBookTool.h"
#include "platform/net/HttpError.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"
#include "wrongbook/QVWrongTableViewCellDelegate.h"

// The list of the wrong-question book page: the class course's questions under the filters the page
// sets, the cached answer of the filters first, then the server's. A row opens its detail; a teacher
// deletes a row by swiping and switches a question's typical flag; "我的" rows delete themselves from
// their own button. Every change reloads the list with the same filters.
class QVWrongContentViewController : public ZRMyViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public QVWrongTableViewCellDelegate
{
    Q_OBJECT

public:
    // A narrow string with text outside ASCII: convert it with QString::fromUtf8, because
    // fromLatin1 would turn the three UTF-8 bytes of 确 into three separate characters.
    static constexpr const char *kDeleteQuestion = "确定删除此条错题？";

    explicit QVWrongContentViewController(QObject *parent = nullptr);
    ~QVWrongContentViewController() override;

    void viewDidLoad() override;
    void initSearchParameter();
    void requestWrongQuestionData();
    // Shows a list answer (anything but a list changes nothing).
    void dealWrongQuestionData(const QVariant &list);

    void setPViewController(ZRMyViewController *controller) { m_pViewController = controller; }
    void setCourseId(const QVariant &courseId) { m_courseId = courseId; }
    void setContentType(int contentType) { m_contentType = contentType; }
    // This setter and the three after it each write one field of m_filters and leave the others as
    // they were, so filters can be changed one at a time.
    void setTypical(qint64 typical) { m_filters.typical = typical; }
    void setExamId(qint64 examId) { m_filters.examId = examId; }
    void setTeacherId(qint64 teacherId) { m_filters.teacherId = teacherId; }
    void setStudentId(qint64 studentId) { m_filters.studentId = studentId; }
    // Returns a reference to the live member: a later setter call changes what the caller sees, so
    // copy it to keep a snapshot.
    const QVWrongBookTool::Filters &filters() const { return m_filters; }
    int contentType() const { return m_contentType; }
    const QVariantList &sourceData() const { return m_sourceData; }
    const QVariantMap &selectQuestionData() const { return m_selectQuestionData; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }

    void enterDetailViewWithInfo(const QVariantMap &info);
    void deleteWrongWithData(const QVariantMap &data);
    void putWrongTypicalStateWithData(const QVariantMap &data);

    void wrongTableViewCell(QVWrongTableViewCell *cell, int operateWithType) override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView *tableView,
                                        const platform::ui::IndexPath &indexPath) override;
    platform::ui::TableViewCell::EditingStyle
    tableViewEditingStyleForRowAtIndexPath(platform::ui::TableView *tableView,
                                           const platform::ui::IndexPath &indexPath) override;
    void tableViewCommitEditingStyle(platform::ui::TableView *tableView,
                                     platform::ui::TableViewCell::EditingStyle style,
                                     const platform::ui::IndexPath &indexPath) override;

private:
    static bool isTeacher();
    void changeFailed(const platform::HttpError &error);

    // Not owned: the QPointer turns null when that controller is destroyed, so test it before use.
    QPointer<ZRMyViewController> m_pViewController;
    // Kept as a QVariant, so a numeric id and a text id can both be stored in the form they came
    // in.
    QVariant m_courseId;
    int m_contentType = 0;
    QVWrongBookTool::Filters m_filters;
    QVariantList m_sourceData;
    QVariantMap m_selectQuestionData;
    // Starts null, and myTableView() hands it out unchecked, so a caller that comes too early gets
    // null.
    platform::ui::TableView *m_myTableView = nullptr;
};
