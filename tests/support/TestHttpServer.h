#pragma once

#include <functional>
#include <map>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

namespace support {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One part of a multipart/form-data body as the server received it.
struct MultipartPart
{
    QString name;
    QString fileName; // empty for a text field
    bool hasFileName = false;
    QByteArray contentType;
    QByteArray data;
};

// A request as it reached the server: raw pieces for tests of the wire form, decoded pieces for tests
// of the content.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target;                    // as on the request line: path and query, still encoded
    QString path;                         // decoded path without the query
    QByteArray rawQuery;                  // still encoded, without "?"
    QList<QPair<QString, QString>> query; // split on "&" and "=" first, then each piece decoded
    HeaderList headers;
    QByteArray body;
    QList<QPair<QString, QString>> form; // URL-encoded bodies, decoded like the query
    QList<MultipartPart> parts;          // multipart bodies, in order

    QByteArray header(const QByteArray &name) const;
    QStringList queryValues(const QString &name) const;
    QStringList formValues(const QString &name) const;
    bool isMultipart() const;
};

// What the server answers on a route.
struct TestResponse
{
    int status = 200;
    HeaderList headers;
    QByteArray body;
    bool hold = false;      // keep the request open until the test calls releaseHeld()
    bool drip = false;      // send the head at once and the body as the test calls dripBytes()
    int realDelayMSecs = 0; // answer after real time; only for tests of real time-outs
    bool closeWithoutAnswer = false;

    static TestResponse json(const QByteArray &body, int status = 200);
    static TestResponse text(const QByteArray &body, int status = 200,
                             const QByteArray &contentType = "text/plain; charset=utf-8");
    TestResponse held() const;
    TestResponse dripped() const;
};

// A scripted HTTP/1.1 server on a free loopback port for tests of the network layer. It records every
// request, answers by exact path (decoded, without query) with a fixed response or a handler, and
// can hold answers until the test releases them, so tests decide the order of events without
// sleeping. Keep-alive connections are served one request after another.
class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<TestResponse(const RecordedRequest &request)>;

    // Listens on `host`, any loopback address (127.0.0.2 stands in for a second machine).
    explicit TestHttpServer(QObject *parent = nullptr, const QHostAddress &host = QHostAddress::LocalHost);
    ~TestHttpServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://<host>:<port>", no trailing slash.
    QString address() const;

    void setResponse(const QString &path, const TestResponse &response);
    void setHandler(const QString &path, Handler handler);
    // For paths without a route; 404 unless set.
    void setDefaultResponse(const TestResponse &response) { m_default = response; }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString &path) const;
    int requestCount() const { return int(m_requests.size()); }
    void clearRequests() { m_requests.clear(); }

    int heldCount() const { return int(m_held.size()); }
    // The most requests that were received and not yet answered at one moment.
    int maxOpenRequests() const { return m_maxOpen; }
    int openRequests() const { return m_open; }
    // Answers held requests in arrival order; -1 answers all of them.
    void releaseHeld(int count = -1);
    // Sends the next `count` bytes of the body of every dripping answer; returns how many answers are
    // still dripping.
    int dripBytes(int count);
    // Stops listening so that new connections are refused.
    void close();

private:
    struct Connection
    {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        bool waiting = false; // an answer is due before the next request on this connection
    };
    struct Held
    {
        QTcpSocket *socket;
        TestResponse response;
    };
    struct Drip
    {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void onDisconnected(QTcpSocket *socket);
    void serve(QTcpSocket *socket);
    TestResponse respondTo(const RecordedRequest &request) const;
    void answer(QTcpSocket *socket, const TestResponse &response);
    void answerDone(QTcpSocket *socket);

    QTcpServer m_server;
    std::map<QTcpSocket *, Connection> m_connections;
    std::map<QString, Handler> m_routes;
    TestResponse m_default;
    QList<RecordedRequest> m_requests;
    QList<Held> m_held;
    QList<Drip> m_drips;
    int m_open = 0;
    int m_maxOpen = 0;
};

} // namespace support
