#pragma once

#include <memory>

#include <QImage>
#include <QList>

class QVImageContentView;

// Hears the whole list of a picture strip after every change. The list is the strip's own, not a copy:
// a screen keeps it to upload the pictures when the post is sent. The strip asks responds() before the
// call and does not own its delegate.
class QVImageContentViewDelegate
{
public:
    enum class Operation { ChangeWithImages };

    virtual ~QVImageContentViewDelegate() = default;

    virtual bool responds(Operation operation) const
    {
        (void)operation;
        return true;
    }
    virtual void imageContentView(QVImageContentView *imageContentView,
                                  const std::shared_ptr<QList<QImage>> &changeWithImages)
    {
        (void)imageContentView;
        (void)changeWithImages;
    }

protected:
    QVImageContentViewDelegate() = default;
    QVImageContentViewDelegate(const QVImageContentViewDelegate &) = default;
    QVImageContentViewDelegate &operator=(const QVImageContentViewDelegate &) = default;
};
