#pragma once

#include <memory>

#include <QImage>
#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "widgets/QVImageContentViewDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class TextField;
class View;
} // namespace platform::ui

class HSHttpClient;
class QVChooseCourseView;
class QVImageContentView;
class ZRTextView;

// The teacher's form for publishing a homework (aType 0) for one of their courses, or an activity
// (aType 1, no course), to the current class: a text and at most one picture. The course row opens the
// chooser of the teacher's courses of the class (the cached list at once, the server's answer after).
// "确认" asks, when there is a picture, whether to send it reduced ("压缩图": within 800 x 800, through
// JPEG) or as picked ("原图"). A publish the server takes says so half a second later; the answer runs
// the opener's refresh block and closes the form. A refused or failed one says why and keeps the form
// as typed. A publish on its way has a request of its own, so the chooser never cancels it, and "确认"
// does nothing while it runs.
class QVAddHomeworkViewController : public ZRMyViewController, public QVImageContentViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(int aType READ aType WRITE setAType)
    Q_PROPERTY(QVariantMap courseData READ courseData WRITE setCourseData)

public:
    static constexpr int kFormTag = -1000;
    static constexpr qreal kCourseRowHeight = 45;
    static constexpr qreal kTextHeight = 160;
    static constexpr qreal kStripHeight = 95;
    // Without a course row the text and the pictures move up by this much.
    static constexpr qreal kActivityShift = 46;

    explicit QVAddHomeworkViewController(QObject *parent = nullptr);
    ~QVAddHomeworkViewController() override;

    int aType() const { return m_aType; }
    void setAType(int aType) { m_aType = aType; }
    // A course record ("courseId", "courseName") to preselect; empty for none.
    QVariantMap courseData() const { return m_courseData; }
    void setCourseData(const QVariantMap &courseData) { m_courseData = courseData; }

    platform::ui::TextField *titleTextField() const { return m_titleTextField; }
    platform::ui::Button *courseButton() const { return m_courseButton; }
    ZRTextView *contentTextView() const { return m_contentTextView; }
    platform::ui::View *contentBgVIew() const { return m_contentBgVIew; }
    QVImageContentView *imagesScrollView() const { return m_imagesScrollView; }
    platform::ui::Button *postButton() const { return m_postButton; }
    QList<QImage> selectImages() const { return m_selectImages ? *m_selectImages : QList<QImage>(); }
    QVariantMap selectedCourseData() const { return m_selectedCourseData; }
    QVChooseCourseView *chooseCourseView() const;
    // A publish is on its way; the server has taken one (the form is done).
    bool isPosting() const { return m_posting; }
    bool isPublished() const { return m_published; }

    // "压缩图": each picture brought within 800 x 800 (a smaller one keeps its size) and passed through
    // JPEG at quality 0.1.
    static QList<QImage> reducedImages(const QList<QImage> &images);

    void viewDidLoad() override;

    // The course row: loads the class's courses and opens the chooser.
    void courseTypeButtonPressed();
    void requestClassStarViewInfo();
    void showCourseChooseViewWithData(const QVariantList &data);
    void refreshCourseChooseViewWithData(const QVariantList &data);
    void setCourseViewWithData(const QVariantMap &data);
    // "确认": asks for the picture quality when there is a picture, then sends.
    void postHomeworkButtonPressed();
    void postHomeworkWithOriginalImage(bool originalImage);

    void imageContentView(QVImageContentView *imageContentView,
                          const std::shared_ptr<QList<QImage>> &changeWithImages) override;
    // The answer of the success alert: its button runs the refresh block and closes the form.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int buttonIndex) override;

private:
    int m_aType = 0;
    QVariantMap m_courseData;
    QVariantMap m_selectedCourseData;
    platform::ui::View *m_formView = nullptr;
    platform::ui::TextField *m_titleTextField = nullptr;
    platform::ui::Button *m_courseButton = nullptr;
    ZRTextView *m_contentTextView = nullptr;
    platform::ui::View *m_contentBgVIew = nullptr;
    QVImageContentView *m_imagesScrollView = nullptr;
    platform::ui::Button *m_postButton = nullptr;
    std::shared_ptr<QList<QImage>> m_selectImages;
    QPointer<QVChooseCourseView> m_chooseCourseView;
    // The publish's own request, apart from the screen's current one (the course list).
    std::unique_ptr<HSHttpClient> m_postClient;
    bool m_posting = false;
    bool m_published = false;
};
