#include "SimTcpServer.h"

#include <memory>

#include <QTcpSocket>

namespace sim {

void SimTcpServer::incomingConnection(qintptr descriptor)
{
    auto socket = std::make_unique<QTcpSocket>();
    if (!socket->setSocketDescriptor(descriptor))
        return;
    socket->setParent(this);
    // Made before the HTTP server connects its own parser, so the guard reads first.
    new SimConnectionGuard(socket.get(), m_limits, m_shared);
    addPendingConnection(socket.release());
}

} // namespace sim
