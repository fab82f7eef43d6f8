#include "platform/net/qtnetwork/QtHttpTransfer.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace platform {

namespace {
// A handler may end the transfer (and so destroy the handlers) while it runs: it runs from a copy.
template <typename Handler, typename... Arguments>
void callQtTransferHandler(const Handler &handler, Arguments... arguments)
{
    if (!handler)
        return;
    const Handler copy = handler;
    copy(arguments...);
}
} // namespace

QtHttpTransfer::QtHttpTransfer(QNetworkReply *reply, Handlers handlers)
    : m_reply(reply), m_handlers(std::move(handlers))
{
    connect(reply, &QNetworkReply::metaDataChanged, this,
            [this] { callQtTransferHandler(m_handlers.metaDataChanged); });
    connect(reply, &QNetworkReply::readyRead, this, [this] { callQtTransferHandler(m_handlers.readyRead); });
    connect(reply, &QNetworkReply::finished, this, [this] { callQtTransferHandler(m_handlers.finished); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        callQtTransferHandler(m_handlers.downloadProgress, received, total);
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        callQtTransferHandler(m_handlers.uploadProgress, sent, total);
    });
}

QtHttpTransfer::~QtHttpTransfer()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    // Deleting the reply stops its transfer. Aborting it would report an error of its own on the reply,
    // a second one when the reply has already reported one or when one is on its way from the network
    // thread (Qt warns of either).
    m_reply->deleteLater();
}

int QtHttpTransfer::statusCode() const
{
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

qint64 QtHttpTransfer::announcedLength() const
{
    if (!m_reply)
        return -1;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? length.toLongLong() : -1;
}

qint64 QtHttpTransfer::bytesAvailable() const
{
    return m_reply ? m_reply->bytesAvailable() : 0;
}

QByteArray QtHttpTransfer::rawHeader(const QByteArray &name) const
{
    return m_reply ? m_reply->rawHeader(name) : QByteArray();
}

QList<QPair<QByteArray, QByteArray>> QtHttpTransfer::rawHeaderPairs() const
{
    return m_reply ? m_reply->rawHeaderPairs() : QList<QPair<QByteArray, QByteArray>>();
}

QByteArray QtHttpTransfer::readAll()
{
    return m_reply ? m_reply->readAll() : QByteArray();
}

HttpTransfer::Failure QtHttpTransfer::failure() const
{
    if (!m_reply)
        return Failure::Connection;
    const QNetworkReply::NetworkError error = m_reply->error();
    switch (error) {
    case QNetworkReply::NoError:
        return Failure::None;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return Failure::RefusedRedirect;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return Failure::UnknownProtocol;
    case QNetworkReply::TimeoutError:
        return Failure::TimedOut;
    default:
        // Up to the proxy errors, the connection itself broke (also after the status line: the answer
        // is lost); the codes above are about the answer's content or the operation.
        return error <= QNetworkReply::UnknownProxyError ? Failure::Connection : Failure::Other;
    }
}

} // namespace platform
