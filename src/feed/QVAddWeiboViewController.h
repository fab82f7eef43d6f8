#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QList>

#include "widgets/QVImageContentViewDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
}

class HSHttpClient;
class QVImageContentView;
class ZRTextView;

// The feed composer: a text of at most 300 characters and up to nine pictures, published to the current
// class (kind 0) or to the whole school (kind 1). "发布" sends the text and the pictures as one upload;
// a post the server takes runs the opener's block and closes the composer, a refused or failed one says
// why and keeps the text and pictures. The upload runs on a request of its own and "发布" stays disabled
// until it ends, so a post goes once.
class QVAddWeiboViewController : public ZRMyViewController, public QVImageContentViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(int weiboType READ weiboType WRITE setWeiboType)

public:
    static constexpr qreal kTextHeight = 160;
    static constexpr qreal kStripHeight = 265;

    explicit QVAddWeiboViewController(QObject *parent = nullptr);
    ~QVAddWeiboViewController() override;

    int weiboType() const { return m_weiboType; }
    void setWeiboType(int weiboType) { m_weiboType = weiboType; }
    std::function<void()> didSuccessPost() const { return m_didSuccessPost; }
    void setDidSuccessPost(std::function<void()> block) { m_didSuccessPost = std::move(block); }

    ZRTextView *contentTextView() const { return m_contentTextView; }
    QVImageContentView *imagesScrollView() const { return m_imagesScrollView; }
    platform::ui::Button *postButton() const { return m_postButton; }
    // The pictures the strip holds now, in its order.
    QList<QImage> selectImages() const;
    bool isPosting() const { return m_posting; }

    void viewDidLoad() override;
    // "发布".
    void postWeibo();

    void imageContentView(QVImageContentView *imageContentView,
                          const std::shared_ptr<QList<QImage>> &changeWithImages) override;

private:
    void setPosting(bool posting);

    int m_weiboType = 0;
    std::function<void()> m_didSuccessPost;
    ZRTextView *m_contentTextView = nullptr;
    QVImageContentView *m_imagesScrollView = nullptr;
    platform::ui::Button *m_postButton = nullptr;
    std::shared_ptr<QList<QImage>> m_selectImages;
    std::unique_ptr<HSHttpClient> m_postClient;
    bool m_posting = false;
};
