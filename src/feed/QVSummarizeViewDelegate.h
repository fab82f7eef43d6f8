#pragma once

#include <QVariantList>

class QVSummarizeView;

// Hears the summary list. Both operations are optional: the list asks responds() before each call.
// The list holds its delegate without owning it (through a QPointer when the delegate is a QObject's
// part; the growth menu, its one user, is).
class QVSummarizeViewDelegate
{
public:
    enum class Operation { SummarizeViewFeedbackData, SummarizeViewShowMainSideMenu };

    virtual ~QVSummarizeViewDelegate() = default;

    virtual bool responds(Operation operation) const
    {
        (void)operation;
        return true;
    }

    // A row was chosen: no entry ("显示全部"), one or two.
    virtual void summarizeView(QVSummarizeView *summarizeView, const QVariantList &feedbackData)
    {
        (void)summarizeView;
        (void)feedbackData;
    }
    // The list was closed without a choice.
    virtual void summarizeViewShowMainSideMenu() {}
};
