#pragma once

#include <QString>

// What the emoji board tells the input toolbar.
class QVFaceDelegate
{
public:
    virtual ~QVFaceDelegate() = default;

    // An emoji was picked (`isDelete` false), or the delete key was pressed (`isDelete` true).
    virtual void selectedFacialView(const QString &face, bool isDelete) = 0;
    virtual void sendFace() = 0;
};
