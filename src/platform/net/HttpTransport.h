#pragma once

#include <memory>

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include "platform/net/HttpTransfer.h"

namespace platform {

// The network access of one queue, as the network plugin offers it (on Qt Network): the plugin is
// loaded (HttpTransportLoader) by the first request that leaves a queue, so that a start which sends
// nothing before its first frame never maps the network library and the libraries it pulls in.
class HttpTransport
{
public:
    struct Request
    {
        QUrl url;
        QByteArray method;
        // Sent as they are, in order (cookies, range, validators, the caller's own).
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray contentType; // none when empty
        // Redirects are followed up to this many, on the request's own server only.
        int maxRedirects = 0;
        // The body: `streamedBody` when set (it must be open; its size is sent as the length and the
        // transfer owns it), else `body`.
        QByteArray body;
        std::unique_ptr<QIODevice> streamedBody;
    };

    virtual ~HttpTransport() = default;

    virtual std::unique_ptr<HttpTransfer> send(Request request, HttpTransfer::Handlers handlers) = 0;
};

} // namespace platform
