#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QVariant>

#include "feed/WeiBoViewControllerDelegate.h"
#include "widgets/ZRMyViewController.h"

class QVChatUserLookup;
class QVSchoolWeiBoViewController;

namespace platform::ui {
class Button;
class ImageView;
class View;
} // namespace platform::ui

// A person's page: a 16:9 head block with the person's round picture over a blurred, darkened copy of
// it, the person's name as the title in a bar that starts clear, buttons to chat and to call at the
// bottom, and the person's posts (the feed list in mode 2 for a parent, 3 for a teacher). The head
// block scrolls with the list, stretches when the list is pulled down and keeps its lowest 90 points
// under the bar, which fades to white as the list scrolls up; the status bar turns dark past the head.
//
// The picture comes from the chat-user cache; the page looks the person up once more, so a person not
// yet cached shows the placeholder pictures now and their own on the next visit. One's own page has no
// chat and call buttons: the list takes the whole height.
class QVUserWeiboViewController : public ZRMyViewController, public WeiBoViewControllerDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariant weiboUserId READ weiboUserId WRITE setWeiboUserId)
    Q_PROPERTY(QString userNickName READ userNickName WRITE setUserNickName)
    Q_PROPERTY(int weiboType READ weiboType WRITE setWeiboType)
    Q_PROPERTY(bool isFromChat READ isFromChat WRITE setIsFromChat)

public:
    static constexpr qreal kButtonBarHeight = 50;
    static constexpr qreal kHeadPictureSide = 64;
    static constexpr const char *kChatTitle = "发消息";
    static constexpr const char *kCallTitle = "打电话";

    explicit QVUserWeiboViewController(QObject *parent = nullptr);
    ~QVUserWeiboViewController() override;

    QVariant weiboUserId() const { return m_weiboUserId; }
    void setWeiboUserId(const QVariant &weiboUserId) { m_weiboUserId = weiboUserId; }
    QString userNickName() const { return m_userNickName; }
    void setUserNickName(const QString &userNickName) { m_userNickName = userNickName; }
    int weiboType() const { return m_weiboType; }
    void setWeiboType(int weiboType) { m_weiboType = weiboType; }
    // Kept for openers; the chat button behaves the same whatever it holds.
    bool isFromChat() const { return m_isFromChat; }
    void setIsFromChat(bool isFromChat) { m_isFromChat = isFromChat; }

    QVSchoolWeiBoViewController *weiBoViewController() const { return m_weiBoViewController; }
    platform::ui::View *contentView() const { return m_contentView; }
    platform::ui::View *headView() const { return m_headView; }
    platform::ui::ImageView *topBgImageView() const { return m_topBgImageView; }
    platform::ui::Button *headImageButton() const { return m_headImageButton; }
    platform::ui::Button *chatButton() const { return m_chatButton; }
    platform::ui::Button *voiceButton() const { return m_voiceButton; }
    platform::ui::View *buttonBar() const { return m_buttonBar; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Shows the head picture and its blurred background from the chat-user cache.
    void initView();
    // Looks the person up and keeps the answer in the chat-user cache.
    void requestUserInfoWithUserId(const QVariant &userId);
    void chatButtonPressed();
    void voiceButtonPressed();

    void weiBoViewControllerScrollInView(QVSchoolWeiBoViewController *controller,
                                         platform::ui::ScrollView *scrollView) override;

private:
    void applyOffset(qreal y);
    void showBackground(const QImage &picture);
    bool isOwnPage() const;

    QVariant m_weiboUserId;
    QString m_userNickName;
    int m_weiboType = 3;
    bool m_isFromChat = false;
    platform::ui::View *m_contentView = nullptr;
    platform::ui::View *m_headView = nullptr;
    platform::ui::ImageView *m_topBgImageView = nullptr;
    platform::ui::Button *m_headImageButton = nullptr;
    platform::ui::View *m_buttonBar = nullptr;
    platform::ui::Button *m_chatButton = nullptr;
    platform::ui::Button *m_voiceButton = nullptr;
    QPointer<QVSchoolWeiBoViewController> m_weiBoViewController;
    std::unique_ptr<QVChatUserLookup> m_lookup;
    std::function<void()> m_cancelBackgroundLoad;
};
