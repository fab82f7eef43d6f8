#pragma once

#include <QByteArray>
#include <QString>

namespace sim {

// Pictures the server hands out, drawn on demand: nothing here is copied artwork. The text on
// them needs a GUI application for its fonts; without one they are drawn without text.
namespace SimPictures {

// A square JPEG avatar: a colour picked from `seed`, the name's first character in white.
QByteArray avatarJpeg(const QString &name, qint64 seed);
// A square PNG menu icon: a rounded tile in a colour picked from `seed`, the label's first character.
QByteArray menuIconPng(const QString &label, qint64 seed);
// A round PNG school badge with the first two characters of the school's name.
QByteArray schoolLogoPng(const QString &schoolName);
// A landscape JPEG photo (16:9) of a scene in colours picked from `seed`, its hill placed by `subject`.
// It carries no text: the app shows a photo under captions of its own, and a caption cut to the
// picture's width would read as text over text there.
QByteArray photoJpeg(const QString &subject, qint64 seed);

} // namespace SimPictures

} // namespace sim
