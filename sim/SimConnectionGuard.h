#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>

#include "SimRequestLimits.h"
#include "SimResponse.h"

class QTcpSocket;

namespace sim {

// What the guards of every connection share: the body bytes being read now, and the check that
// refuses a request for its access alone.
struct SimGuardShared
{
    qint64 bodyBytesInFlight = 0;
    // The refusal of a request from its method, target and Cookie header; none when it may go on.
    std::function<std::optional<SimResponse>(const QByteArray &method, const QByteArray &target,
                                             const QByteArray &cookieHeader)>
        admission;
};

// Watches one connection's bytes ahead of Qt's request parser and refuses a request that passes
// the limits before Qt reads it whole: Qt HTTP Server 6.4 keeps every byte of a request (and reads
// a request line one byte at a time) until the request is complete, so a 30 MB query would stall
// the whole server and stay in memory. A refused connection gets its answer and then the end of the
// server's side, and what the client still sends is read and dropped until it closes.
//
// The guard must see readyRead before Qt's parser does, so it is made before the socket is handed
// to the HTTP server. It reads the current request from its first byte through the read
// transaction that Qt keeps open until a request is complete, and leaves the socket's read
// position as it found it.
class SimConnectionGuard : public QObject
{
    Q_OBJECT

public:
    // Bytes read and dropped after a refusal before the connection is cut.
    static constexpr qint64 kDrainLimit = 64 * 1024 * 1024;

    // Watches `socket`, whose child it becomes.
    SimConnectionGuard(QTcpSocket *socket, const SimRequestLimits &limits,
                       std::shared_ptr<SimGuardShared> shared);
    ~SimConnectionGuard() override;

    // The request whose body this guard counted has been handled: its bytes are let go.
    void requestDone();
    // Whether the request whose head passed last is an HTTP/1.0 one, whose connection ends with its
    // answer unless it asks to keep it. Qt's request object does not tell the version.
    bool isHttp10() const { return m_http10; }

private:
    void inspect();
    // The answer that refuses the request whose first bytes are `head` (at most the request line
    // and header limits' worth); none when it may go on. Sets m_headerChecked once the header block
    // passed, and counts the body then.
    std::optional<SimResponse> verdict(const QByteArray &head);
    void refuse(SimResponse response);
    // Shuts the server's side of a refused connection once its answer has gone out.
    void shutOnceWritten();
    void drain();

    QTcpSocket *m_socket;
    SimRequestLimits m_limits;
    std::shared_ptr<SimGuardShared> m_shared;
    qint64 m_bodyCounted = 0; // of m_shared->bodyBytesInFlight
    // The current request's head passed: nothing to look at until Qt has read it whole.
    bool m_headerChecked = false;
    bool m_http10 = false;
    qint64 m_drained = 0;
    bool m_shut = false;
};

} // namespace sim
