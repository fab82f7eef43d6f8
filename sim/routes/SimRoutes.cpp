#include "routes/SimRoutes.h"

namespace sim {

void registerAllRoutes(SimServer &server)
{
    registerAuthRoutes(server);
    registerSystemRoutes(server);
    registerMenuRoutes(server);
    registerFileRoutes(server);
    registerNewsRoutes(server);
    registerClassRoutes(server);
    registerNoticeDetailRoutes(server);
    registerFavoriteRoutes(server);
    registerAccountRoutes(server);
    registerRegionRoutes(server);
    registerUserRoutes(server);
    registerNoticeRoutes(server);
    registerSchoolRoutes(server);
    registerDetailRoutes(server);
    registerCourseKnowledgeRoutes(server);
}

} // namespace sim
