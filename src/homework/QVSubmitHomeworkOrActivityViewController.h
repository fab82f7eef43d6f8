#pragma once

#include <memory>

#include <QImage>
#include <QList>
#include <QVariant>

#include "widgets/QVImageContentViewDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class TapGestureRecognizer;
} // namespace platform::ui

class HSHttpClient;
class QVImageContentView;
class ZRTextView;

// The parent's form for handing in the current child's work on a homework (aType 0) or an activity
// (aType 1): a text and at most one picture (the strip's own reduced copy). A submission the server
// takes runs the opener's refresh block at once, then says so; the answer closes the form. A refused
// or failed one says why and keeps the form as typed. The submission has a request of its own, and the
// bar button does nothing while it runs.
class QVSubmitHomeworkOrActivityViewController : public ZRMyViewController, public QVImageContentViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(int aType READ aType WRITE setAType)
    Q_PROPERTY(QVariant homeworkId READ homeworkId WRITE setHomeworkId)

public:
    static constexpr int kFormTag = -1000;
    static constexpr qreal kTextHeight = 150;
    static constexpr qreal kStripHeight = 95;

    explicit QVSubmitHomeworkOrActivityViewController(QObject *parent = nullptr);
    ~QVSubmitHomeworkOrActivityViewController() override;

    int aType() const { return m_aType; }
    void setAType(int aType) { m_aType = aType; }
    // The homework record's "id", sent as given.
    QVariant homeworkId() const { return m_homeworkId; }
    void setHomeworkId(const QVariant &homeworkId) { m_homeworkId = homeworkId; }

    ZRTextView *contentText() const { return m_contentText; }
    QVImageContentView *imageScrollView() const { return m_imageScrollView; }
    platform::ui::Button *submitButton() const { return m_submitButton; }
    QList<QImage> selectImages() const { return m_selectImages ? *m_selectImages : QList<QImage>(); }
    // A submission is on its way; the server has taken one (the form is done).
    bool isSubmitting() const { return m_submitting; }
    bool isSubmitted() const { return m_submitted; }

    void viewDidLoad() override;

    // The bar button: checks the text and sends.
    void submitPressed();
    // A touch on the screen outside the fields closes the keyboard.
    void touchesBegan();

    void imageContentView(QVImageContentView *imageContentView,
                          const std::shared_ptr<QList<QImage>> &changeWithImages) override;

private:
    int m_aType = 0;
    QVariant m_homeworkId;
    ZRTextView *m_contentText = nullptr;
    QVImageContentView *m_imageScrollView = nullptr;
    platform::ui::Button *m_submitButton = nullptr;
    std::shared_ptr<QList<QImage>> m_selectImages;
    std::unique_ptr<HSHttpClient> m_submitClient;
    bool m_submitting = false;
    bool m_submitted = false;
};
