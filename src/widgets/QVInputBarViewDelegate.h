#pragma once

#include <QString>

class QVInputBarView;

// Hears a comment bar's text. Both operations are optional: the bar asks responds() before each call and
// does not own its delegate. Every base answers true, so overriding an operation is enough to take part.
class QVInputBarViewDelegate
{
public:
    enum class Operation { SendWithText, DismissWithContent };

    virtual ~QVInputBarViewDelegate() = default;

    virtual bool responds(Operation operation) const
    {
        (void)operation;
        return true;
    }
    // The user pressed Send; the text may be empty.
    virtual void inputBarView(QVInputBarView *inputBarView, const QString &sendWithText)
    {
        (void)inputBarView;
        (void)sendWithText;
    }
    // The bar was closed without sending; the text is what was left unsent.
    virtual void inputBarViewDismiss(QVInputBarView *inputBarView, const QString &withContent)
    {
        (void)inputBarView;
        (void)withContent;
    }

protected:
    QVInputBarViewDelegate() = default;
    QVInputBarViewDelegate(const QVInputBarViewDelegate &) = default;
    QVInputBarViewDelegate &operator=(const QVInputBarViewDelegate &) = default;
};
