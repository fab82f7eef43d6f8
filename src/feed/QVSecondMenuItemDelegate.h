#pragma once

#include <QVariantList>

class QVSecondMenuItem;

// Hears the label menu close, with the labels marked then (in the order of marking).
class QVSecondMenuItemDelegate
{
public:
    virtual ~QVSecondMenuItemDelegate() = default;

    virtual bool respondsToFeedbackData() const { return true; }
    virtual void secondMenuItem(QVSecondMenuItem *secondMenuItem, const QVariantList &feedbackData) = 0;
};
