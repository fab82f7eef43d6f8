#pragma once

#include <functional>

#include <QDateTime>
#include <QPointer>

#include "platform/ui/DatePickerView.h"
#include "widgets/QVTimeSheet.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class TextField;
class View;
} // namespace platform::ui

// The form that adds a health record, titled "添加数据": the date, the height and the weight (each cut
// to "300" when its whole part is larger). "完成" checks the form and posts it; after a successful post
// the opener reloads and the form closes.
//
// The date row opens the time sheet: under a dimmed layer a bar titled "选择时间" and a date picker slide
// up, the picker on today and unable to go past it. Every turn of the picker shows on the date row at
// once; a tap on the layer closes the sheet and keeps the picker's date (today when it was not turned).
class QVAddHealthDataViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    static constexpr int kDateRowTag = -100;
    static constexpr int kHeightRowTag = -200;
    static constexpr int kWeightRowTag = -300;
    static constexpr qreal kRowHeight = 50;
    static constexpr int kSheetLayerTag = QVTimeSheet::kLayerTag;
    static constexpr int kSheetBarTag = QVTimeSheet::kBarTag;
    static constexpr qreal kSheetBarHeight = QVTimeSheet::kBarHeight;
    static constexpr qreal kSheetPickerHeight = QVTimeSheet::kPickerHeight;
    static constexpr double kSheetSeconds = QVTimeSheet::kSeconds;

    explicit QVAddHealthDataViewController(QObject *parent = nullptr);
    ~QVAddHealthDataViewController() override;

    std::function<void()> didSuccessPost() const { return m_didSuccessPost; }
    void setDidSuccessPost(std::function<void()> done) { m_didSuccessPost = std::move(done); }

    void viewDidLoad() override;

    platform::ui::TextField *timeTextField() const { return m_timeTextField; }
    platform::ui::TextField *heightTextField() const { return m_heightTextField; }
    platform::ui::TextField *weightTextField() const { return m_weightTextField; }
    QDateTime selectDate() const { return m_selectDate; }
    // The picker of the sheet shown last; none before the first.
    platform::ui::DatePickerView *myDatePicker() const { return m_timeSheet.picker(); }
    // The dimmed layer of the open sheet; none while it is closed.
    platform::ui::View *sheetLayer() const { return m_timeSheet.layer(); }

    void saveButtonPressed();
    void subViewPressed(int rowTag);
    void showTimePickerView();
    // Closes the open sheet, keeping the picker's date.
    void cancelDatePickerViewPressed();
    // The picker turned: the date is taken and shown at once.
    void datePickerButtonPressed(const QDateTime &date);
    void textFieldEditChanged(platform::ui::TextField *field);
    void requestHealthData();

private:
    void setSelectDate(const QDateTime &date);
    platform::ui::TextField *addRow(int tag, qreal y, const QString &title, const QString &placeholder);

    platform::ui::TextField *m_timeTextField = nullptr;
    platform::ui::TextField *m_heightTextField = nullptr;
    platform::ui::TextField *m_weightTextField = nullptr;
    QVTimeSheet m_timeSheet;
    QDateTime m_selectDate;
    std::function<void()> m_didSuccessPost;
};
