#pragma once

#include <memory>

#include <QBuffer>
#include <QHttpMultiPart>
#include <QImage>
#include <QNetworkRequest>

// Multipart posts as the app's upload sends them, part by part, so that a test can also send one that
// deviates from it.
namespace sim_multipart {

inline QByteArray jpeg(int width, int height, int quality = 50)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 160, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

// One part of a post as the app's upload sends it, or a deliberate deviation from that.
struct Part
{
    QString name;
    QString fileName; // empty: a text field
    QByteArray contentType;
    QByteArray body;
};

inline Part field(const QString &name, const QString &value)
{
    return {name, {}, {}, value.toUtf8()};
}
inline Part typeControl()
{
    return {QStringLiteral("typeControl"), QStringLiteral("file"), "application/octet-stream", {}};
}
inline Part noPicture()
{
    return {QStringLiteral("image"), QStringLiteral("file"), "application/octet-stream", {}};
}
inline Part picture(const QByteArray &bytes, int index = 0)
{
    return {QStringLiteral("image"), QStringLiteral("%1.png").arg(index), "image/jpeg", bytes};
}

inline std::unique_ptr<QHttpMultiPart> multipart(const QList<Part> &parts)
{
    auto body = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const Part &part : parts) {
        QHttpPart http;
        QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(part.name);
        if (!part.fileName.isEmpty()) {
            disposition += QStringLiteral("; filename=\"%1\"").arg(part.fileName);
            http.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(part.contentType));
        }
        http.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        http.setBody(part.body);
        body->append(http);
    }
    return body;
}

} // namespace sim_multipart
