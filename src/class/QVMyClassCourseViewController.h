#pragma once

#include <optional>

#include <QList>
#include <QPointer>
#include <QVariantList>

#include "class/QVCoursePopViewDelegate.h"
#include "class/QVMyCalssCourseCellDelegate.h"
#include "core/class/QVClassCourseTool.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class ScrollView;
} // namespace platform::ui

// "课程": the current class's courses as books on shelves, three to a shelf (a teacher sees the
// courses she gives, everybody else the class's). The list cached for the class shows at once, then
// the server's answer replaces it; each build clears the shelves first. A book opens the course's
// pop-up over a blurred picture of the page, whose rows open the course's material, its wrong
// questions and its scores (the exam list for a teacher, the score book for everybody else). "课程表"
// at the right of the bar opens the timetable. The list loads once while the screen lives. A class
// without courses says "暂无数据" on the empty page.
class QVMyClassCourseViewController : public ZRMyViewController,
                                      public QVCoursePopViewDelegate,
                                      public QVMyCalssCourseCellDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kNoDataText = "暂无数据";

    explicit QVMyClassCourseViewController(QObject *parent = nullptr);
    ~QVMyClassCourseViewController() override;

    void viewDidLoad() override;

    void requestClassStarViewInfo();
    void layoutContentScrollView();
    static QString courseImageName(const QString &courseName);
    void courseButtonPressed(platform::ui::Button *button);
    void labusButtonPressed();

    void coursePopViewDidClickedAtIndex(QVCoursePopView *popView, int index) override;
    void classCourseCellIndex(int index, int tag) override;

    platform::ui::ScrollView *contentScrollView() const { return m_contentScrollView; }
    const QVariantList &myClassData() const { return m_myClassData; }
    // The books in list order (a book's tag is its record's index) and the shelves, as laid out last.
    const QList<platform::ui::Button *> &bookButtons() const { return m_bookButtons; }
    const QList<platform::ui::View *> &shelfViews() const { return m_shelfViews; }
    platform::ui::Button *labusButton() const { return m_labusButton; }

private:
    void openPage(const std::optional<QVClassCourseTool::Destination> &destination);

    QPointer<platform::ui::ScrollView> m_contentScrollView;
    platform::ui::Button *m_labusButton = nullptr;
    QVariantList m_myClassData;
    QList<platform::ui::Button *> m_bookButtons;
    QList<platform::ui::View *> m_shelfViews;
};
