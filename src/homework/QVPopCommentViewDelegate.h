#pragma once

#include <QString>

// What the pop-up comment box tells its owner: the text when the user posts (possibly empty).
class QVPopCommentViewDelegate
{
public:
    virtual ~QVPopCommentViewDelegate() = default;
    virtual void popCommentPostWithText(const QString &text) = 0;

protected:
    QVPopCommentViewDelegate() = default;
    QVPopCommentViewDelegate(const QVPopCommentViewDelegate &) = default;
    QVPopCommentViewDelegate &operator=(const QVPopCommentViewDelegate &) = default;
};
