#pragma once

#include <map>

#include <QByteArray>
#include <QImage>
#include <QString>

// Entries that each show a state of their own must not come out as the same picture: when one does, the
// state it was built with did not reach the screen, and what shows is what an earlier entry left.
namespace gallery {

class PictureTwins
{
public:
    // Notes `name`'s picture and returns the entry noted before it with the very same picture at the
    // same size; empty when there is none.
    QString twinOf(const QString &name, const QImage &picture);

private:
    // Pictures by their size and the digest of their pixels.
    std::map<QByteArray, QString> m_seen;
};

} // namespace gallery
