#pragma once

#include <memory>

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include "feed/QVMainMenuItemDelegate.h"
#include "feed/QVSecondMenuItemDelegate.h"
#include "feed/QVSummarizeViewDelegate.h"
#include "platform/ui/View.h"
#include "widgets/QVDatePickerViewDelegate.h"

namespace platform::ui {
class Button;
}
class QVSecondMenuItem;
class QVSummarizeView;

// The growth page's floating menu: a column of four round buttons at the lower left, top to bottom
// summaries, calendar, labels and "top". The first three open a pop-up that collects a filter (the
// summary list, the date sheet, the label menu); while one is open the menu fades away, and when it
// closes the menu fans back in. A pop-up's choice goes to the delegate with its type (1 summaries,
// 2 a day, 3 labels); "top" goes at once and leaves the menu as it is. The labels button does nothing
// while no growth label is stored.
class QVMainMenuItem : public platform::ui::View,
                       public QVSummarizeViewDelegate,
                       public QVDatePickerViewDelegate,
                       public QVSecondMenuItemDelegate
{
    Q_OBJECT

public:
    enum ButtonTag { SummaryTag = 20, CalendarTag = 21, LabelTag = 22, TopTag = 23 };
    enum ChoiceType { SummaryChoice = 1, DateChoice = 2, LabelChoice = 3 };
    static constexpr const char *kImageNames[] = {"grow_menu_summary.png", "grow_menu_cal.png",
                                                  "grow_menu_label.png", "grow_menu_top.png"};

    // `frame` empty: the key window's screen. The menu places itself at that screen's lower left.
    explicit QVMainMenuItem(const QRectF &frame, QWidget *parent = nullptr);
    ~QVMainMenuItem() override;

    QVMainMenuItemDelegate *delegate() const;
    void setDelegate(QVMainMenuItemDelegate *delegate);

    // The four buttons' action, by the button's tag.
    void buttonPressed(int tag);
    // Fades the menu away; its buttons move out when the fade ends.
    void hideMainMenuItem();
    // Shows the menu at once and fans its buttons back in.
    void mainMenuItemShow();
    // A pop-up's choice: the menu shows, then the delegate hears it.
    void dataChooseEndWithData(const QVariant &data, int type);

    bool isShown() const { return m_shown; }
    QRectF screenRect() const { return m_screenRect; }
    // The list handed to the last summary list or label menu.
    const QVariantList &dataArray() const { return m_dataArray; }
    platform::ui::Button *button(int tag) const;
    // The pop-up now open, if any.
    QVSummarizeView *summarizeView() const { return m_summarizeView; }
    QVSecondMenuItem *secondMenuItem() const { return m_secondMenuItem; }

    void summarizeView(QVSummarizeView *summarizeView, const QVariantList &feedbackData) override;
    void summarizeViewShowMainSideMenu() override;
    void datePickerView(QVDatePickerView *datePickerView, const QDateTime &feedBackData) override;
    void datePickerViewShowMainMenuItem() override;
    void secondMenuItem(QVSecondMenuItem *secondMenuItem, const QVariantList &feedbackData) override;

private:
    void initializationView();

    QRectF m_screenRect;
    QList<platform::ui::Button *> m_buttons;
    QVMainMenuItemDelegate *m_delegate = nullptr;
    std::weak_ptr<char> m_delegateLifetime;
    QVariantList m_dataArray;
    QPointer<QVSummarizeView> m_summarizeView;
    QPointer<QVSecondMenuItem> m_secondMenuItem;
    bool m_shown = true;
};
