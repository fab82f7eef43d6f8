#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QList>
#include <QVariant>

#include "widgets/QVImageContentViewDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class TextField;
class View;
} // namespace platform::ui

class HSHttpClient;
class QVImageContentView;
class ZRTextView;

// The teacher's form for a knowledge point of a course: a name, a text and at most one picture. The
// publish runs on a request of its own (a second press waits for it to end) and counts only when the
// server takes it; then "发布成功" shows half a second later, and only its answer runs the opener's
// block and closes the form. Anything else leaves the form as it is with the failure text.
class QVAddKnowledgeViewController : public ZRMyViewController, public QVImageContentViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kContainerTag = -1000;
    static constexpr int kPublishedAlertTag = -100;

    explicit QVAddKnowledgeViewController(QObject *parent = nullptr);
    ~QVAddKnowledgeViewController() override;

    QVariant courseId() const { return m_courseId; }
    void setCourseId(const QVariant &courseId) { m_courseId = courseId; }
    std::function<void()> didSuccessPost() const { return m_didSuccessPost; }
    void setDidSuccessPost(std::function<void()> block) { m_didSuccessPost = std::move(block); }

    platform::ui::TextField *titleTextField() const { return m_titleTextField; }
    ZRTextView *contentTextView() const { return m_contentTextView; }
    QVImageContentView *imagesScrollView() const { return m_imagesScrollView; }
    platform::ui::Button *postButton() const { return m_postButton; }
    QList<QImage> selectImages() const { return m_selectImages ? *m_selectImages : QList<QImage>(); }
    bool isPosting() const { return m_posting; }

    void viewDidLoad() override;
    void postKnowledge();
    void touchesBegan();

    void imageContentView(QVImageContentView *imageContentView,
                          const std::shared_ptr<QList<QImage>> &changeWithImages) override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int buttonIndex) override;

private:
    QVariant m_courseId;
    std::function<void()> m_didSuccessPost;
    platform::ui::TextField *m_titleTextField = nullptr;
    ZRTextView *m_contentTextView = nullptr;
    QVImageContentView *m_imagesScrollView = nullptr;
    platform::ui::Button *m_postButton = nullptr;
    std::shared_ptr<QList<QImage>> m_selectImages;
    std::unique_ptr<HSHttpClient> m_postClient;
    bool m_posting = false;
    bool m_published = false;
};
