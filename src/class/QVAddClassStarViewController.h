#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QList>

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

// A teacher's form for a new star of the current class: one picture, the name and a description, sent
// in one multipart post. The picture is asked for before the name. A post on its way has a request of
// its own and "发布" does nothing until it ends; only a post the server takes runs the opener's block
// and closes the form, anything else says why and keeps the form as typed.
class QVAddClassStarViewController : public ZRMyViewController, public QVImageContentViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kFormTag = -1000;
    static constexpr qreal kStripHeight = 103;
    static constexpr qreal kNameRowHeight = 44;
    static constexpr qreal kDescriptionHeight = 150;
    static constexpr const char *kPicturePartName = "picture";

    explicit QVAddClassStarViewController(QObject *parent = nullptr);
    ~QVAddClassStarViewController() override;

    std::function<void()> didSuccessPost() const { return m_didSuccessPost; }
    void setDidSuccessPost(std::function<void()> block) { m_didSuccessPost = std::move(block); }

    platform::ui::TextField *nameTextField() const { return m_nameTextField; }
    ZRTextView *contentTextView() const { return m_contentTextView; }
    QVImageContentView *imagesScrollView() const { return m_imagesScrollView; }
    platform::ui::Button *postButton() const { return m_postButton; }
    // The strip's pictures: the list it reported last, or the one it holds now.
    QList<QImage> selectImages() const;
    bool isPosting() const { return m_posting; }

    void viewDidLoad() override;

    // "发布".
    void postClassStar();
    void imageContentView(QVImageContentView *imageContentView,
                          const std::shared_ptr<QList<QImage>> &changeWithImages) override;

private:
    std::function<void()> m_didSuccessPost;
    platform::ui::View *m_formView = nullptr;
    platform::ui::TextField *m_nameTextField = nullptr;
    ZRTextView *m_contentTextView = nullptr;
    QVImageContentView *m_imagesScrollView = nullptr;
    platform::ui::Button *m_postButton = nullptr;
    std::shared_ptr<QList<QImage>> m_selectImages;
    std::unique_ptr<HSHttpClient> m_postClient;
    bool m_posting = false;
};
