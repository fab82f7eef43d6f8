#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// What a teacher does with one growth record, without widgets: the sheet's rows, the alerts' tags and
// texts, the paths under "rest/grow/<id>" (the id encoded as one path segment) and their fields.
class QVGrowRecordActions
{
public:
    enum SheetIndex { ForwardIndex = 0, CopyIndex = 1, SummaryIndex = 2, DeleteIndex = 3 };
    enum AlertTag { DeleteAlertTag = -1000, SummaryAlertTag = -2000, CancelSummaryAlertTag = -3000 };

    static constexpr const char *kForwardTitle = "转发记录到班级微博";
    static constexpr const char *kCopyTitle = "复制记录给指定学生";
    static constexpr const char *kSetSummaryTitle = "设为总结";
    static constexpr const char *kCancelSummaryTitle = "取消总结";
    static constexpr const char *kDeleteTitle = "删除";
    static constexpr const char *kDeleteQuestion = "确定删除此成长记录？";
    static constexpr const char *kSummaryQuestion = "请输入总结标题";
    static constexpr const char *kCancelSummaryQuestion = "确定取消总结？";
    static constexpr const char *kSubmittingText = "提交...";
    static constexpr const char *kDeletingText = "删除...";
    static constexpr const char *kForwardingText = "转发...";
    static constexpr const char *kForwardedText = "转发成功";
    static constexpr const char *kForwardFailedText = "转发失败，请检查网络连接！";
    static constexpr const char *kChooseStudentsText = "请选择学生";
    // Shown while the timeline has no student record yet: nobody to add a record for or to name.
    static constexpr const char *kStudentNotReadyText = "正在加载学生信息，请稍候";

    QVGrowRecordActions() = delete;

    // The sheet's rows for `record`: its summary row reads "取消总结" for a summary, else "设为总结".
    static QStringList sheetTitles(const QVariantMap &record);
    static bool isSummary(const QVariantMap &record);

    static QString recordPath(const QVariant &growId);  // DELETE
    static QString weiboPath(const QVariant &growId);   // POST: the record to the class feed
    static QString studentPath(const QVariant &growId); // POST: copies for students
    static QString summaryPath(const QVariant &growId); // PUT
    static QVariantMap weiboParameters(const QVariant &classId, const QVariant &studentName);
    // "studentId": the "id" of each student in the order given, joined with ",".
    static QVariantMap studentParameters(const QVariantList &students);
    // "title" as typed and "summary" 1 only when the title is not empty (an empty title unmarks).
    static QVariantMap summaryParameters(const QString &title);
};
