#pragma once

#include <QPointer>
#include <QVariant>
#include <QVariantMap>

#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class Label;
class ScrollView;
class View;
class WebView;
} // namespace platform::ui

// One public consultation: its title, publisher, end date and HTML description (shown with its scripts
// off, the page as tall as its content inside the screen's scroll view). "提意见" opens the feedback form
// in its consultation mode; once the end date has passed the button reads "已过期" and does nothing.
// The cached copy shows first; an answer that is not a record says "数据不存在或已被删除".
class QVAdviceDetailViewController : public ZRMyViewController
{
    Q_OBJECT
    Q_PROPERTY(QVariant adviceId READ adviceId WRITE setAdviceId)

public:
    static constexpr int kHeaderTag = -100;
    static constexpr int kMissingAlertTag = -500;
    static constexpr qreal kHeaderHeight = 50;
    static constexpr const char *kMissingText = "数据不存在或已被删除";

    explicit QVAdviceDetailViewController(QObject *parent = nullptr);
    ~QVAdviceDetailViewController() override;

    QVariant adviceId() const { return m_adviceId; }
    void setAdviceId(const QVariant &adviceId) { m_adviceId = adviceId; }
    QVariantMap adviceContentInfo() const { return m_adviceContentInfo; }

    platform::ui::Label *titleLabel() const { return m_titleLabel; }
    platform::ui::Label *createUserNameLabel() const { return m_createUserNameLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::ScrollView *contentScrollView() const { return m_contentScrollView; }
    platform::ui::WebView *contentWebView() const { return m_contentWebView; }
    platform::ui::Button *replyButton() const { return m_replyButton; }

    void viewDidLoad() override;

    void requestAdviceDetailInfo();
    void dealViewWithData(const QVariant &data);
    void webViewDidFinishLoad();
    void replyAdviceButtonPressed();

private:
    QVariant m_adviceId;
    QVariantMap m_adviceContentInfo;
    platform::ui::Label *m_titleLabel = nullptr;
    platform::ui::Label *m_createUserNameLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::ScrollView *m_contentScrollView = nullptr;
    platform::ui::WebView *m_contentWebView = nullptr;
    QPointer<platform::ui::Button> m_replyButton;
};
