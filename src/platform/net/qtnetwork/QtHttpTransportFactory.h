#pragma once

#include <QObject>

#include "platform/net/HttpTransportFactory.h"

namespace platform {

// The network plugin's object: transports on Qt Network's access manager.
class QtHttpTransportFactory : public QObject, public HttpTransportFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QINDRA_HTTP_TRANSPORT_FACTORY_IID)
    Q_INTERFACES(platform::HttpTransportFactory)

public:
    std::unique_ptr<HttpTransport> createTransport(QObject *parent) override;
};

} // namespace platform
