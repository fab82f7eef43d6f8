#pragma once

#include <QImage>
#include <QString>

namespace platform::ui {

// The system pasteboard, over the desktop clipboard.
class Pasteboard
{
public:
    static Pasteboard &general();

    QString string() const;
    void setString(const QString &text);
    bool hasStrings() const;

    QImage image() const;
    void setImage(const QImage &image);
    bool hasImages() const;

private:
    Pasteboard() = default;
};

} // namespace platform::ui
