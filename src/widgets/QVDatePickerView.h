#pragma once

#include <memory>

#include <QDateTime>

#include "platform/ui/DatePickerView.h"
#include "platform/ui/View.h"
#include "widgets/QVDatePickerViewDelegate.h"

namespace platform::ui {
class Button;
}

// A bottom sheet with the date wheel (Chinese locale), "取消" on the left and "确定" on the right, over a
// full-screen grey layer. It is made, shown and thrown away for each choice:
//
//     auto *sheet = QVDatePickerView::initDatePickWithDate(birthday, DatePickerView::Mode::Date);
//     sheet->setDelegate(this);
//     sheet->show();
//
// The sheet ignores touches from the moment it is made; the panel slides up (0.3 s) as the sheet reaches
// the window. While it slides in and while it slides away, the layer takes every touch and does nothing
// with it; once up, "确定" tells the delegate the date, and
// "取消" or a tap or swipe on the grey layer tells it that the sheet closed without a choice. The key
// window owns the sheet; it deletes itself at the end of its closing slide.
class QVDatePickerView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr double kOpenSeconds = 0.3;
    static constexpr double kSureSeconds = 0.1;
    static constexpr double kCancelSeconds = 0.3;
    static constexpr qreal kButtonWidth = 60;
    static constexpr qreal kButtonHeight = 40;
    static constexpr qreal kPickerTop = 29;
    // The panel is this much taller than the wheel; the wheel's last rows lie below the screen's edge.
    static constexpr qreal kPanelExtra = 20;

    // Builds the sheet for `date` (invalid: the wheel's own default, today) in the key window, hidden
    // and not yet taking touches. With no key window the sheet has no owner: show() deletes it.
    static QVDatePickerView *initDatePickWithDate(const QDateTime &date,
                                                  platform::ui::DatePickerView::Mode datePickerMode);
    QVDatePickerView(const QDateTime &date, platform::ui::DatePickerView::Mode datePickerMode,
                     QWidget *parent = nullptr);
    ~QVDatePickerView() override;

    QVDatePickerViewDelegate *delegate() const;
    void setDelegate(QVDatePickerViewDelegate *delegate);

    // Adds the sheet to the key window over everything and slides the panel up.
    void show();
    // "取消": closes without a choice.
    void cancelChooseDate();
    // "确定": tells the delegate the wheel's date and closes.
    void sureChooseDate();
    // Closes without a choice (also the gestures' action).
    void selfViewDisAppear();

    QDateTime defaulDate() const { return m_defaulDate; }
    platform::ui::DatePickerView *datePicker() const { return m_datePicker; }
    View *datePickerBasicView() const { return m_datePickerBasicView; }
    platform::ui::Button *cancelButton() const { return m_cancelButton; }
    platform::ui::Button *sureButton() const { return m_sureButton; }
    // Whether the sheet acts on touches now (open, neither sliding in nor away).
    bool takesTouches() const { return !m_opening && !m_closing; }

    using View::setFrame;

private:
    void setUpDatePickerWithdatePickerMode(platform::ui::DatePickerView::Mode datePickerMode);
    // The full-screen layer and its gestures.
    void setFrame();
    void slideUp();
    void setTakesTouches(bool takes);
    QRectF panelFrame(bool up) const;
    void closeAfter(double seconds);

    std::weak_ptr<char> m_delegateLifetime;
    QVDatePickerViewDelegate *m_delegate = nullptr;
    QDateTime m_defaulDate;
    platform::ui::DatePickerView *m_datePicker = nullptr;
    View *m_datePickerBasicView = nullptr;
    platform::ui::Button *m_cancelButton = nullptr;
    platform::ui::Button *m_sureButton = nullptr;
    // Lies over the whole sheet while it slides, so touches then land nowhere instead of on the screen
    // below (a sheet that merely ignored them would let them through to that screen).
    View *m_touchShield = nullptr;
    QSizeF m_screen;
    bool m_shown = false;
    bool m_opening = false;
    bool m_closing = false;
};
