#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>

#include "platform/ui/View.h"

class QVNewsBottomMenuViewDelegate;

namespace platform::ui {
class Button;
class Label;
class ScrollView;
} // namespace platform::ui

// The detail pages' bottom menu: a row of icon buttons with captions over the dimmed layer of
// QVBottomPopView, and "取消" below them. Columns are 73 points wide from 10 points in, whatever the
// screen's width, so a fifth would still fit. A button tells the delegate its index first and then
// closes the menu; "取消" (and a tap on the dimmed layer) closes it without a word to the delegate.
//
// Item sets: the base menu (WeChat friends, WeChat moments, Sina Weibo, "收藏"), the same without
// "收藏" for records that cannot be kept, and the activity menu ("在浏览器中打开" in place of "收藏").
class QVNewsBottomMenuView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr qreal kMargin = 10;
    static constexpr qreal kColumnWidth = (375 - kMargin) / 5;
    static constexpr qreal kIconSize = kColumnWidth - kMargin;
    static constexpr qreal kCaptionHeight = 21;
    static constexpr qreal kScrollHeight = 2 * kMargin + kIconSize + kCaptionHeight + kMargin;
    static constexpr qreal kCancelHeight = 44;
    static constexpr qreal kHeight = kScrollHeight + kCancelHeight;

    // A menu as wide as the screen, with no items yet.
    static QVNewsBottomMenuView *create();

    explicit QVNewsBottomMenuView(const QRectF &frame, QWidget *parent = nullptr);
    ~QVNewsBottomMenuView() override;

    // Not owned; `owner` is the object the delegate lives in, so a page that is gone is not called.
    void setDelegate(QVNewsBottomMenuViewDelegate *delegate, QObject *owner);

    void initBaseView();
    void initBaseViewWithoutStore();
    void initActivityShareView();
    // One button and one caption per caption, in order; the lists have the same length.
    void layoutWithImages(const QStringList &images, const QStringList &titles);
    // Shows `contentView` (this menu) over the key window.
    void showWithContentView(platform::ui::View *contentView);

    void toolButtonPressed(platform::ui::Button *button);
    void cancelButtonPressed();

    platform::ui::ScrollView *contentScrollView() const { return m_contentScrollView; }
    platform::ui::Button *cancelButton() const { return m_cancelButton; }
    QList<platform::ui::Button *> toolButtons() const { return m_toolButtons; }
    QList<platform::ui::Label *> captions() const { return m_captions; }
    QStringList titles() const;

private:
    platform::ui::ScrollView *m_contentScrollView = nullptr;
    platform::ui::Button *m_cancelButton = nullptr;
    QList<platform::ui::Button *> m_toolButtons;
    QList<platform::ui::Label *> m_captions;
    QVNewsBottomMenuViewDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateOwner;
};
