#pragma once

#include <functional>

#include <QDateTime>
#include <QPointer>

#include "widgets/QVDatePickerView.h"
#include "widgets/QVDatePickerViewDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class TextField;
class View;
} // namespace platform::ui

// The form that adds a health record, titled "添加数据": the date (chosen on the date sheet, which
// cannot go past now), the height and the weight (each cut to "300" when its whole part is larger).
// "完成" checks the form and posts it; after a successful post the opener reloads and the form closes.
class QVAddHealthDataViewController : public ZRMyViewController, public QVDatePickerViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kDateRowTag = -100;
    static constexpr int kHeightRowTag = -200;
    static constexpr int kWeightRowTag = -300;
    static constexpr qreal kRowHeight = 50;

    explicit QVAddHealthDataViewController(QObject *parent = nullptr);
    ~QVAddHealthDataViewController() override;

    std::function<void()> didSuccessPost() const { return m_didSuccessPost; }
    void setDidSuccessPost(std::function<void()> done) { m_didSuccessPost = std::move(done); }

    void viewDidLoad() override;

    platform::ui::TextField *timeTextField() const { return m_timeTextField; }
    platform::ui::TextField *heightTextField() const { return m_heightTextField; }
    platform::ui::TextField *weightTextField() const { return m_weightTextField; }
    QDateTime selectDate() const { return m_selectDate; }
    QVDatePickerView *myDatePicker() const { return m_myDatePicker; }

    void saveButtonPressed();
    void subViewPressed(int rowTag);
    void showTimePickerView();
    void textFieldEditChanged(platform::ui::TextField *field);
    void requestHealthData();

    // QVDatePickerViewDelegate
    void datePickerView(QVDatePickerView *datePickerView, const QDateTime &feedBackData) override;
    void datePickerViewShowMainMenuItem() override;

private:
    void setSelectDate(const QDateTime &date);
    platform::ui::TextField *addRow(int tag, qreal y, const QString &title, const QString &placeholder);

    platform::ui::TextField *m_timeTextField = nullptr;
    platform::ui::TextField *m_heightTextField = nullptr;
    platform::ui::TextField *m_weightTextField = nullptr;
    QPointer<QVDatePickerView> m_myDatePicker;
    QDateTime m_selectDate;
    std::function<void()> m_didSuccessPost;
};
