#include "routes/SimRoutes.h"

namespace sim {

void registerAllRoutes(SimServer &server)
{
    registerAuthRoutes(server);
    registerSystemRoutes(server);
    registerMenuRoutes(server);
    registerFileRoutes(server);
}

} // namespace sim
