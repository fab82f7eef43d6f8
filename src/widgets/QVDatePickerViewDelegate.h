#pragma once

#include <memory>

#include <QDateTime>

class QVDatePickerView;

// Hears the outcome of a date sheet. Both operations are optional: the sheet asks responds() before
// each call, and the base answers true, so overriding an operation is enough to take part (an object
// may still decline one it inherits by answering false).
//
// The sheet never owns its delegate. It keeps a weak hold on this base's lifetime token, so a delegate
// that is destroyed while its sheet is still up is simply not told anything.
class QVDatePickerViewDelegate
{
public:
    enum class Operation { DatePickerViewFeedBackData, DatePickerViewShowMainMenuItem };

    virtual ~QVDatePickerViewDelegate() = default;

    virtual bool responds(Operation operation) const
    {
        (void)operation;
        return true;
    }

    // The user chose `feedBackData` with "确定".
    virtual void datePickerView(QVDatePickerView *datePickerView, const QDateTime &feedBackData)
    {
        (void)datePickerView;
        (void)feedBackData;
    }
    // The sheet closes without a choice ("取消", or a tap or swipe on the grey layer).
    virtual void datePickerViewShowMainMenuItem() {}

protected:
    QVDatePickerViewDelegate() = default;
    // A copy is a different delegate with a lifetime of its own.
    QVDatePickerViewDelegate(const QVDatePickerViewDelegate &) : m_lifetime(std::make_shared<char>()) {}
    QVDatePickerViewDelegate &operator=(const QVDatePickerViewDelegate &) { return *this; }

private:
    friend class QVDatePickerView;
    std::shared_ptr<char> m_lifetime = std::make_shared<char>();
};
