#pragma once

#include <memory>

#include <QObject>
#include <QtPlugin>

#include "platform/net/HttpTransport.h"

namespace platform {

// The plugin's object: makes the transport of a queue. A transport's network objects are children of
// `parent` (the queue), gone at the latest with it.
class HttpTransportFactory
{
public:
    virtual ~HttpTransportFactory() = default;

    virtual std::unique_ptr<HttpTransport> createTransport(QObject *parent) = 0;
};

} // namespace platform

#define QINDRA_HTTP_TRANSPORT_FACTORY_IID "org.qindra.HttpTransportFactory/1"
Q_DECLARE_INTERFACE(platform::HttpTransportFactory, QINDRA_HTTP_TRANSPORT_FACTORY_IID)
