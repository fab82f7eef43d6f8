#pragma once

#include <optional>

#include <QByteArray>
#include <QTcpSocket>

// One TCP connection to the simulated server that sends bytes exactly as given, for requests no
// HTTP client would make: cut short, oversized, or several on one connection. Waits by pumping.
class RawHttpConnection
{
public:
    struct Answer
    {
        int status = 0;
        QByteArray head;
        QByteArray body;
    };

    // Connects to 127.0.0.1:`port`; connected() tells whether it worked.
    explicit RawHttpConnection(quint16 port);

    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray &bytes);
    // The next whole answer on the connection (head and Content-Length body), waiting for it by
    // pumping; nothing when none comes in time.
    std::optional<Answer> nextAnswer();
    // Waits until the server has closed the connection.
    bool waitForClose();

private:
    std::optional<Answer> takeAnswer();

    QTcpSocket m_socket;
    QByteArray m_received;
};
