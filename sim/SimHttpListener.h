#pragma once

#include <functional>
#include <memory>

#include <QAbstractHttpServer>
#include <QHostAddress>

#include "SimConnectionGuard.h"
#include "SimRequestLimits.h"
#include "SimResponse.h"

class QHttpServerRequest;
class QTcpSocket;

namespace sim {

// The HTTP side of the simulated server: hands every complete request to one dispatcher (the
// route table lives in SimServer) and writes answers, now or later. Requests past the limits are
// refused before they reach the dispatcher (see SimConnectionGuard).
class SimHttpListener final : public QAbstractHttpServer
{
public:
    using Dispatcher = std::function<void(const QHttpServerRequest &, QTcpSocket *)>;

    explicit SimHttpListener(Dispatcher dispatcher, QObject *parent = nullptr);

    // Listens on `address`; port 0 takes any free port. Returns the port, 0 on failure.
    quint16 listenGuarded(const QHostAddress &address, quint16 port);
    // For connections accepted from now on.
    void setLimits(const SimRequestLimits &limits);
    const SimRequestLimits &limits() const { return m_limits; }
    // Asked before a large body is read (see SimRequestLimits::maxBodyBytesBeforeAccess).
    void setAdmission(decltype(SimGuardShared::admission) admission)
    {
        m_shared->admission = std::move(admission);
    }
    // The body bytes of the requests being read now, on every connection.
    qint64 bodyBytesInFlight() const { return m_shared->bodyBytesInFlight; }

    // Writes `response` on `socket`. A status that HTTP does not know goes out as 500. Needs
    // nothing of the request, so an answer held back can go out after the connection has
    // moved on to another request.
    // `contentLength`, when not negative, is announced in place of the body's size (an answer whose
    // rest follows later, or never). A stand-in file's body is made and written a part at a time, as
    // the connection takes it. With `closeWhenSent` the server's side ends once the whole answer is out.
    static void respond(QTcpSocket *socket, const SimResponse &response, qint64 contentLength = -1,
                        bool closeWhenSent = false);
    // The Connection header of the answer to `request`, read from `socket`: "close" when the request asks
    // for its connection to end with its answer ("close" among the options of its Connection header, or
    // an HTTP/1.0 request without "keep-alive" among them); "keep-alive" when it asks to keep it, as an
    // HTTP/1.0 client keeps its connection only when the answer says it stays; empty otherwise.
    static QByteArray connectionAnswer(const QHttpServerRequest &request, QTcpSocket *socket);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Dispatcher m_dispatcher;
    SimRequestLimits m_limits;
    std::shared_ptr<SimGuardShared> m_shared = std::make_shared<SimGuardShared>();
};

} // namespace sim
