#pragma once

#include <QPointer>

#include "platform/net/HttpTransport.h"

class QNetworkAccessManager;

namespace platform {

// A queue's transport: one access manager, a child of the queue, deleted with the transport. No cookie
// jar is consulted (requests carry their own cookies) and nothing is cached by the manager.
class QtHttpTransport : public HttpTransport
{
public:
    explicit QtHttpTransport(QObject *parent);
    ~QtHttpTransport() override;

    std::unique_ptr<HttpTransfer> send(Request request, HttpTransfer::Handlers handlers) override;

private:
    QPointer<QNetworkAccessManager> m_manager;
};

} // namespace platform
