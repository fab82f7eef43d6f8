#pragma once

#include <QObject>
#include <QPointer>

#include "platform/net/HttpTransfer.h"

class QNetworkReply;

namespace platform {

// A transfer on one reply of Qt Network. The reply belongs to the access manager; destroying the
// transfer lets it go (deleted later) without a word to the handlers.
class QtHttpTransfer : public QObject, public HttpTransfer
{
    Q_OBJECT

public:
    QtHttpTransfer(QNetworkReply *reply, Handlers handlers);
    ~QtHttpTransfer() override;

    int statusCode() const override;
    qint64 announcedLength() const override;
    qint64 bytesAvailable() const override;
    QByteArray rawHeader(const QByteArray &name) const override;
    QList<QPair<QByteArray, QByteArray>> rawHeaderPairs() const override;
    QByteArray readAll() override;
    Failure failure() const override;

private:
    QPointer<QNetworkReply> m_reply;
    Handlers m_handlers;
};

} // namespace platform
