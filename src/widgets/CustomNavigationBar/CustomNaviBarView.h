#pragma once

#include <utility>

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "widgets/QVLook.h"

namespace platform::ui {
class Label;
class ViewController;
} // namespace platform::ui

// The navigation bar every screen draws across the top 64 points of its own view in place of the
// system bar: a back button, a centred title, a left and a right button slot and a hairline along the
// bottom. Its class methods give the bar's geometry and make the bar buttons screens put in the slots.
//
// Ownership: a button put into a slot belongs to the bar. A button that leaves its slot is deleted later,
// so a screen that swaps buttons (a favourite star, a message mark) makes a new one each time; the back
// button alone is kept by the bar for its whole life, in the bar or out of it.
class CustomNaviBarView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr int kLineViewTag = 1000;
    static constexpr qreal kBarHeight = QVLook::kNavigationBarHeight;
    static constexpr qreal kBackButtonX = -10;

    explicit CustomNaviBarView(const QRectF &frame, QWidget *parent = nullptr);
    ~CustomNaviBarView() override;

    // Geometry, from the main screen's width W.
    static QSizeF barSize();        // W by 64
    static QSizeF barBtnSize();     // 50 by 40
    static QRectF titleViewFrame(); // x (W - 190) / 2, y 22, 190 by 40
    static QRectF rightBtnFrame();  // x W - 42, y 22, 50 by 40
    static QRectF leftBtnFrame();   // x 2, y 22, 50 by 40

    // A titled bar button over the "NaviBtn_Normal" / "NaviBtn_Normal_H" images, in the theme colour.
    // The action takes the button or nothing and lives as long as `target` (any object, or none).
    template <typename F>
    static platform::ui::Button *createNormalNaviBarBtnByTitle(const QString &title, QObject *target,
                                                               F &&action)
    {
        platform::ui::Button *button = normalNaviBarBtn(title);
        button->addTarget(target, std::forward<F>(action), platform::ui::Control::TouchUpInside);
        return button;
    }
    // An image bar button; the selected image is the normal one. An empty name is no image.
    template <typename F>
    static platform::ui::Button *createImgNaviBarBtnByImgNormal(const QString &imgNormal,
                                                                const QString &imgHighlight, QObject *target,
                                                                F &&action)
    {
        return createImgNaviBarBtnByImgNormal(imgNormal, imgHighlight, QString(), target,
                                              std::forward<F>(action));
    }
    // The same with an image of its own for the selected state (none: the normal image).
    template <typename F>
    static platform::ui::Button *
    createImgNaviBarBtnByImgNormal(const QString &imgNormal, const QString &imgHighlight,
                                   const QString &imgSelected, QObject *target, F &&action)
    {
        platform::ui::Button *button = imgNaviBarBtn(imgNormal, imgHighlight, imgSelected);
        button->addTarget(target, std::forward<F>(action), platform::ui::Control::TouchUpInside);
        return button;
    }

    void setTitle(const QString &title);
    QString title() const;
    void setTitleColor(const QColor &color);
    platform::ui::Label *titleLabel() const { return m_titleLabel; }

    // Slots. Each removes the button it held (the back button at first, on the left) and puts the new
    // one at the slot's frame; none leaves the slot empty.
    void setLeftBtn(platform::ui::Button *button);
    void setRightBtn(platform::ui::Button *button);
    void setRightBtn(platform::ui::Button *button, const QRectF &frame);
    platform::ui::Button *leftBtn() const { return m_leftBtn; }
    platform::ui::Button *rightBtn() const { return m_rightBtn; }

    void hideLineView(bool hide);
    platform::ui::View *lineView() const { return m_lineView; }

    // While the back button is the left button: its own action goes, and the given one alone runs on a
    // tap. Otherwise nothing.
    template <typename F> void addOnBackButtonTarget(QObject *target, F &&action)
    {
        if (!m_backButton || m_leftBtn != m_backButton)
            return;
        m_backButton->removeTarget(nullptr, platform::ui::Control::TouchUpInside);
        m_backButton->addTarget(target, std::forward<F>(action), platform::ui::Control::TouchUpInside);
    }
    platform::ui::Button *backButton() const { return m_backButton; }

    // The screen that owns the bar; the back button pops its navigation controller.
    platform::ui::ViewController *m_viewCtrlParent() const { return m_parentScreen; }
    void setM_viewCtrlParent(platform::ui::ViewController *screen);

    // The back button's own action.
    void btnBack(platform::ui::Button *sender);

private:
    static platform::ui::Button *imgNaviBarBtn(const QString &imgNormal, const QString &imgHighlight,
                                               const QString &imgSelected);
    static platform::ui::Button *normalNaviBarBtn(const QString &title);
    void initUI();
    // Takes `button` out of the bar: the back button is kept, any other goes.
    void retire(platform::ui::Button *button);

    platform::ui::Label *m_titleLabel = nullptr;
    platform::ui::View *m_lineView = nullptr;
    QPointer<platform::ui::Button> m_backButton;
    QPointer<platform::ui::Button> m_leftBtn;
    QPointer<platform::ui::Button> m_rightBtn;
    QPointer<platform::ui::ViewController> m_parentScreen;
};
