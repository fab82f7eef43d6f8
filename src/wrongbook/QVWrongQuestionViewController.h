#pragma once

#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include "core/wrongbook/QVWrongBookTool.h"
#include "widgets/ZRMyViewController.h"
#include "wrongbook/QVSegmentedControlDelegate.h"
#include "wrongbook/QVWrongTypeDropMenuView.h"
#include "wrongbook/QVWrongTypeDropMenuViewDelegate.h"
#include "wrongbook/QVWrongTypeMenuView.h"
#include "wrongbook/QVWrongTypeMenuViewDelegate.h"

class QVSegmentedControl;
class QVWrongContentViewController;

// The wrong-question book of one class course: "全班" / "我的" in the navigation bar, the filter bar
// (typical, exam and, for the whole class, the author), the list below, and "添加". The page owns the
// filters and hands them to the list; a segment change resets them and rebuilds the filter bar. The
// course's exams feed the exam filter and the add form.
class QVWrongQuestionViewController : public ZRMyViewController,
                                      public QVSegmentedControlDelegate,
                                      public QVWrongTypeMenuViewDelegate,
                                      public QVWrongTypeDropMenuViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariant courseId READ courseId WRITE setCourseId)

public:
    static constexpr qreal kMenuTop = 64;
    static constexpr qreal kMenuHeight = 40;
    static constexpr qreal kListTop = 109;

    explicit QVWrongQuestionViewController(QObject *parent = nullptr);
    ~QVWrongQuestionViewController() override;

    QVariant courseId() const { return m_courseId; }
    void setCourseId(const QVariant &courseId) { m_courseId = courseId; }

    void viewDidLoad() override;
    void refrshWrongContentView();
    void requestExamDataInfo();
    void enterSelectMemberView();
    void addWrongButtonPressed();

    int allWrongIndex() const { return m_allWrongIndex; }
    const QVWrongBookTool::Filters &filters() const { return m_filters; }
    const QVariantList &examData() const { return m_examData; }
    bool hasExamData() const { return m_hasExamData; }
    QVSegmentedControl *segmentedControl() const { return m_segmentedControl; }
    QVWrongTypeMenuView *typeMenuView() const { return m_typeMenuView; }
    QVWrongTypeDropMenuView *dropMenuView() const { return m_dropMenuView; }
    QVWrongContentViewController *wrongContentView() const { return m_wrongContentView; }

    void segmentedViewClickAtIndex(QVSegmentedControl *control, int clickAtIndex) override;
    void wrongTypeMenuView(QVWrongTypeMenuView *menuView, int didCilckedAtIndex) override;
    void wrongTypeDropMenuView(QVWrongTypeDropMenuView *dropMenuView, int didClickedAtIndex) override;
    void wrongTypeDropMenuViewDismiss(QVWrongTypeDropMenuView *dropMenuView) override;

private:
    void typeTopMenuView();
    void applyMemberPick(const QVariantMap &pick);

    QVariant m_courseId;
    int m_allWrongIndex = 0;
    int m_subMenuIndex = 0;
    QVWrongBookTool::Filters m_filters;
    QVariantList m_titlesInfo;
    QVariantList m_examData;
    bool m_hasExamData = false;
    QVSegmentedControl *m_segmentedControl = nullptr;
    QPointer<QVWrongTypeMenuView> m_typeMenuView;
    QPointer<QVWrongTypeDropMenuView> m_dropMenuView;
    QVWrongContentViewController *m_wrongContentView = nullptr;
};
