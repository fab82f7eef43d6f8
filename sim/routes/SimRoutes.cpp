#include "routes/SimRoutes.h"

namespace sim {

void registerAllRoutes(SimServer &server)
{
    registerAuthRoutes(server);
    registerSystemRoutes(server);
    registerMenuRoutes(server);
    registerFileRoutes(server);
    registerNewsRoutes(server);
    registerSchoolRoutes(server);
}

} // namespace sim
