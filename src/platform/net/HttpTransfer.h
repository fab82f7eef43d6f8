#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QPair>

namespace platform {

// One exchange in flight on the network plugin's transport (HttpTransport::send). Its handlers run on
// the main thread while it lives; destroying it stops the transfer, and no handler runs afterwards.
class HttpTransfer
{
public:
    // How the transfer broke, when it did: the kinds HttpRequest tells apart.
    enum class Failure {
        None,
        RefusedRedirect, // too many redirects, or one the policy refuses
        UnknownProtocol, // an address the transport does not speak
        TimedOut,
        Connection, // any other failure of the connection
        Other,      // a failure after the answer arrived (its content, an operation refused)
    };

    struct Handlers
    {
        std::function<void()> metaDataChanged;
        std::function<void()> readyRead;
        std::function<void()> finished;
        std::function<void(qint64 received, qint64 total)> downloadProgress;
        std::function<void(qint64 sent, qint64 total)> uploadProgress;
    };

    virtual ~HttpTransfer() = default;

    // 0 until the status line arrived.
    virtual int statusCode() const = 0;
    // The length the answer announced; -1 when it announced none.
    virtual qint64 announcedLength() const = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray rawHeader(const QByteArray &name) const = 0;
    virtual QList<QPair<QByteArray, QByteArray>> rawHeaderPairs() const = 0;
    virtual QByteArray readAll() = 0;
    virtual Failure failure() const = 0;
};

} // namespace platform
