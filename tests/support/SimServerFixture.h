#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QVariantMap>

#include "SimServer.h"
#include "support/AppHomeFixture.h"

namespace support {

// The simulated bureau server running in this process on a free loopback port, over the demo
// seed unless given other data. Its clock is the app's (platform::Clock), so the records it creates
// carry the test's manual time. Any fixture can hold one; SimServerFixture below does.
class InProcessSim
{
public:
    InProcessSim();
    explicit InProcessSim(sim::SimData data);
    ~InProcessSim();
    InProcessSim(const InProcessSim &) = delete;
    InProcessSim &operator=(const InProcessSim &) = delete;

    sim::SimServer &server() { return *m_server; }
    // "http://127.0.0.1:PORT", without a trailing slash.
    QString baseUrl() const { return m_server->baseUrl(); }
    // baseUrl() + "/brell_spring/" and baseUrl() + "/brell_spring_education/".
    QString schoolRoot() const;
    QString educationRoot() const;
    // Points the app at this server: its REST client and image loader then talk to it.
    void useForApp() const;

    QList<sim::SimLogEntry> requestLog() const { return m_server->requestLog(); }
    // Logged requests by method (empty: any) and path pattern such as "brell_spring/rest/auth".
    QList<sim::SimLogEntry> requests(const QString &method, const QString &pathPattern) const;
    int addFault(sim::SimFault fault) { return m_server->addFault(std::move(fault)); }
    int releaseHeld(int count = -1) { return m_server->releaseHeld(count); }

    // Opens a session as if `username` had signed in as the identity (userType 0 teacher,
    // 1 parent, -100 no school role; schoolId of the identity) and returns the sign-in answer as
    // the app parses it. Empty when the account has no such identity.
    QVariantMap signIn(const QString &username, int userType, qint64 schoolId = 0);

private:
    void followAppClock();

    std::unique_ptr<sim::SimServer> m_server;
};

// A fault that answers the requests of `method` on `path` with `status` and `body` in place of the
// route's answer.
sim::SimFault answerWith(const QString &method, const QString &path, int status, const QByteArray &body,
                         const QByteArray &contentType = "application/json");

// AppHomeFixture plus the simulated server, with the app's server address pointed at it.
class SimServerFixture : public AppHomeFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    InProcessSim &sim() { return *m_sim; }
    sim::SimServer &simServer() { return m_sim->server(); }
    QString baseUrl() const { return m_sim->baseUrl(); }
    QList<sim::SimLogEntry> requestLog() const { return m_sim->requestLog(); }
    // Signs `account` in as its identity (userType, schoolId) and keeps the session and the chosen
    // identity as the app's sign-in does.
    void actAs(const QString &account, int userType, qint64 schoolId);

private:
    std::unique_ptr<InProcessSim> m_sim;
};

} // namespace support
