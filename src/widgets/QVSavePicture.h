#pragma once

class QImage;
class QObject;

// Saves a picture to the photo library and tells the user how it went ("保存图片成功" or
// "保存图片失败"); nothing is told once `context` is gone.
namespace QVSavePicture {
void saveToPhotoLibrary(const QImage &picture, QObject *context);
}
