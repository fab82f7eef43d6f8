#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QList>
#include <QVariant>
#include <QVariantList>

#include "widgets/QVImageContentViewDelegate.h"
#include "widgets/SubMenuViewDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class ScrollView;
class View;
} // namespace platform::ui

class QVImageContentView;
class QVSubMenuView;
class QVWrongSelectButton;
class ZRTextView;

// "错题集" add form: the question and the answer, each with at most one picture, the exam it came from
// ("作业错题" first) and, for teachers, the typical switch. "提交" posts everything in one multipart
// request; a success tells the opener and closes the form, a failure keeps it for another try. An
// opener that hands one exam (the exam list) has it chosen already.
class QVAddWrongViewController : public ZRMyViewController,
                                 public QVImageContentViewDelegate,
                                 public SubMenuViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kQuestionPanelTag = -1000;
    static constexpr int kAnswerPanelTag = -2000;
    static constexpr qreal kPanelHeight = 175;

    explicit QVAddWrongViewController(QObject *parent = nullptr);
    ~QVAddWrongViewController() override;

    void setCourseId(const QVariant &courseId) { m_courseId = courseId; }
    QVariant courseId() const { return m_courseId; }
    void setExamInfos(const QVariantList &examInfos) { m_examInfos = examInfos; }
    // The exam the opener files under; it is chosen in the chooser when it is one of the exams.
    void setExamId(const QVariant &examId) { m_examId = examId; }
    void setDidSuccessPost(std::function<void()> didSuccessPost)
    {
        m_didSuccessPost = std::move(didSuccessPost);
    }

    void viewDidLoad() override;
    void sureButtonPressed();
    void postWrongAgainAdd(bool again);
    void initViewData();
    void setExamSelectView();
    void typicalButtonPressed();

    const QVariantList &examInfos() const { return m_examInfos; }
    int selectExamIndex() const { return m_selectExamIndex; }
    ZRTextView *contentTextView() const { return m_contentTextView; }
    ZRTextView *answerTextView() const { return m_answerTextView; }
    QVImageContentView *imagesScrollView() const { return m_imagesScrollView; }
    QVImageContentView *answerScrollView() const { return m_answerScrollView; }
    platform::ui::View *typicalControlView() const { return m_typicalControlView; }
    QVWrongSelectButton *typicalButton() const { return m_typicalButton; }
    platform::ui::View *examInfoView() const { return m_examInfoView; }
    QVSubMenuView *examMenuView() const { return m_examMenuView; }
    // The pictures of the question and of the answer as they will be sent.
    QList<QImage> selectImages() const;
    QList<QImage> answerSelectImages() const;

    void imageContentView(QVImageContentView *imageContentView,
                          const std::shared_ptr<QList<QImage>> &changeWithImages) override;
    void subMenuSelectedClickWithView(QVSubMenuView *view, int index, const QVariantMap &data) override;

private:
    ZRTextView *makeTextView(const QRectF &frame, const QString &placeholder);

    QVariant m_courseId;
    QVariantList m_examInfos;
    QVariant m_examId;
    std::function<void()> m_didSuccessPost;
    int m_selectExamIndex = 0;
    bool m_posting = false;
    std::shared_ptr<QList<QImage>> m_selectImages;
    std::shared_ptr<QList<QImage>> m_answerSelectImages;
    platform::ui::ScrollView *m_contentScrollView = nullptr;
    ZRTextView *m_contentTextView = nullptr;
    ZRTextView *m_answerTextView = nullptr;
    QVImageContentView *m_imagesScrollView = nullptr;
    QVImageContentView *m_answerScrollView = nullptr;
    platform::ui::View *m_typicalControlView = nullptr;
    QVWrongSelectButton *m_typicalButton = nullptr;
    platform::ui::View *m_examInfoView = nullptr;
    platform::ui::View *m_examInfoBand = nullptr;
    QVSubMenuView *m_examMenuView = nullptr;
};
