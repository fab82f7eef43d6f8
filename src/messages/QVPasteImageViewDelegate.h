#pragma once

#include <QImage>

// Receives the picture the user confirmed in the paste preview.
class QVPasteImageViewDelegate
{
public:
    virtual ~QVPasteImageViewDelegate() = default;
    virtual void sendPasteImage(const QImage &image) = 0;
};
