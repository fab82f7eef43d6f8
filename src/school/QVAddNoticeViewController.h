#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QList>

#include "school/QVRecordToolDelegate.h"
#include "widgets/QVImageContentViewDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform::media {
class AudioPlayer;
}
namespace platform::ui {
class Button;
class TextField;
class View;
} // namespace platform::ui

class QVImageContentView;
class QVRecordTool;
class ZRTextView;

// The composer of a school notice (addType 0: to the school's teachers, parents or both, optionally
// asking for a receipt) or a class broadcast (addType 1: to the current class). A post has a title, a
// text, at most one clip recorded while the record button is held (listened to before sending) and up
// to nine pictures, and goes out as one multipart upload. A post the server takes runs the opener's
// block and closes the screen; a refused or failed one says why and keeps everything entered. While a
// post is on its way, "发布" does nothing.
class QVAddNoticeViewController : public ZRMyViewController,
                                  public QVImageContentViewDelegate,
                                  public QVRecordToolDelegate
{
    Q_OBJECT
    Q_PROPERTY(int addType READ addType WRITE setAddType)

public:
    static constexpr const char *kTitle = "发布";
    static constexpr const char *kTitlePlaceholder = "请输入标题";
    static constexpr const char *kRecordTitle = "按住 说话";
    static constexpr const char *kRecordingTitle = "松开 结束";
    static constexpr const char *kListenTitle = "试听";
    static constexpr const char *kStopListenTitle = "停止播放";
    static constexpr const char *kPushTeacherTitle = "发送给老师";
    static constexpr const char *kPushParentTitle = "发送给家长";
    static constexpr const char *kSignTitle = "需要回执";
    static constexpr int kContainerTag = -1000;
    // Record button widths with and without a clip; the listen button shows only with one.
    static constexpr qreal kRecordWidthWithClip = 110;
    static constexpr qreal kRecordWidthWithoutClip = 250;

    explicit QVAddNoticeViewController(QObject *parent = nullptr);
    ~QVAddNoticeViewController() override;

    int addType() const { return m_addType; }
    void setAddType(int addType) { m_addType = addType; }
    std::function<void()> didSuccessPost() const { return m_didSuccessPost; }
    void setDidSuccessPost(std::function<void()> block) { m_didSuccessPost = std::move(block); }

    platform::ui::TextField *titleTextField() const { return m_titleTextField; }
    ZRTextView *contentTextView() const { return m_contentTextView; }
    platform::ui::Button *pushTeacherButton() const { return m_pushTeacherButton; }
    platform::ui::Button *pushParentButton() const { return m_pushParentButton; }
    platform::ui::Button *signInButton() const { return m_signInButton; }
    platform::ui::Button *recordButton() const { return m_recordButton; }
    platform::ui::Button *listenButton() const { return m_listenButton; }
    platform::ui::Button *postButton() const { return m_postButton; }
    QVImageContentView *imagesScrollView() const { return m_imagesScrollView; }
    QList<QImage> selectImages() const { return m_selectImages ? *m_selectImages : QList<QImage>(); }
    QVRecordTool *recordTool() const { return m_recordTool.get(); }
    qint64 recordTime() const { return m_recordTime; }
    platform::media::AudioPlayer *audioPlayer() const { return m_audioPlayer.get(); }
    bool isPosting() const { return m_posting; }

    void viewDidLoad() override;

    // Button widths by recordTime.
    void setRecordButtonView();
    void additionButtonPressed(platform::ui::Button *button);
    void startRecordButtonPressed();
    void finishRecordButtonPressed();
    void listenButtonPressed();
    void stopListen();
    // The "发布" bar button: the post of the screen's type, unless one is on its way.
    void surePost();
    void postNotice();
    void postBroadcast();
    void showKeyboard();

    void imageContentView(QVImageContentView *imageContentView,
                          const std::shared_ptr<QList<QImage>> &changeWithImages) override;
    void recordToolFinishRecordWithTime(QVRecordTool *recordTool, qint64 time) override;

private:
    void post();
    platform::ui::Button *makeToggle(const QString &title, const QRectF &frame, bool selected);

    int m_addType = 0;
    std::function<void()> m_didSuccessPost;
    platform::ui::TextField *m_titleTextField = nullptr;
    ZRTextView *m_contentTextView = nullptr;
    platform::ui::Button *m_pushTeacherButton = nullptr;
    platform::ui::Button *m_pushParentButton = nullptr;
    platform::ui::Button *m_signInButton = nullptr;
    platform::ui::Button *m_recordButton = nullptr;
    platform::ui::Button *m_listenButton = nullptr;
    platform::ui::Button *m_postButton = nullptr;
    QVImageContentView *m_imagesScrollView = nullptr;
    std::shared_ptr<QList<QImage>> m_selectImages;
    std::unique_ptr<QVRecordTool> m_recordTool;
    qint64 m_recordTime = 0;
    std::unique_ptr<platform::media::AudioPlayer> m_audioPlayer;
    bool m_posting = false;
};
