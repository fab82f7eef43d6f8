#pragma once

#include <QVariantMap>

#include "platform/ui/View.h"

class QVClassMenuViewDelegate;

namespace platform::ui {
class Button;
class ImageView;
class Label;
} // namespace platform::ui

// One item of the class tab's menu row: the server's icon (or "menu_default" until and unless it
// loads), the item's name under it and a small unread dot. A tap tells the delegate the item's tag;
// without a delegate taps do nothing.
class QVClassMenuView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr int kButtonTagOffset = 1000;
    static constexpr int kMarkTag = -100;

    QVClassMenuView(const QRectF &frame, const QVariantMap &object, QWidget *parent = nullptr);
    ~QVClassMenuView() override;

    QVariantMap objDic() const { return m_objDic; }
    int menuTag() const;
    QVClassMenuViewDelegate *delegate() const { return m_delegate; }
    // Not owned; the delegate outlives the row (the class tab owns both).
    void setDelegate(QVClassMenuViewDelegate *delegate) { m_delegate = delegate; }
    void showNewMessageSign(bool show);
    bool isNewMessageSignShown() const;

    platform::ui::Button *button() const { return m_button; }
    platform::ui::Label *nameLabel() const { return m_nameLabel; }
    platform::ui::ImageView *markView() const { return m_markView; }
    QString iconUrl() const { return m_iconUrl; }

    void menuButtonPressed(platform::ui::Button *button);

private:
    QVariantMap m_objDic;
    QVClassMenuViewDelegate *m_delegate = nullptr;
    platform::ui::Button *m_button = nullptr;
    platform::ui::Label *m_nameLabel = nullptr;
    platform::ui::ImageView *m_markView = nullptr;
    QString m_iconUrl;
};
