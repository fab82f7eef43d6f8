/*
 * Makes a new Qt Network transport at each call and gives its ownership to the caller.
 */
#include "platform/net/qtnetwork/QtHttpTransportFactory.h"

#include "platform/net/qtnetwork/QtHttpTransport.h"

namespace platform {

std::unique_ptr<HttpTransport> QtHttpTransportFactory::createTransport(QObject *parent)
{
    return std::make_unique<QtHttpTransport>(parent);
}

} // namespace platform
