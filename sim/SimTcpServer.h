#pragma once

#include <memory>

#include <QTcpServer>

#include "SimConnectionGuard.h"
#include "SimRequestLimits.h"

namespace sim {

// The listening socket of the simulated server: every connection it accepts gets a
// SimConnectionGuard before the HTTP server sees it, so that oversized requests are refused early.
class SimTcpServer : public QTcpServer
{
    Q_OBJECT

public:
    SimTcpServer(std::shared_ptr<SimGuardShared> shared, QObject *parent = nullptr)
        : QTcpServer(parent), m_shared(std::move(shared))
    {
    }

    // For connections accepted from now on.
    void setLimits(const SimRequestLimits &limits) { m_limits = limits; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    SimRequestLimits m_limits;
    std::shared_ptr<SimGuardShared> m_shared;
};

} // namespace sim
