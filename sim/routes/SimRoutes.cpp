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
    registerInstallRoutes(server);
    registerReportRoutes(server);
    registerHelpRoutes(server);
    registerHealthRoutes(server);
    registerGrowRoutes(server);
    registerCourseRoutes(server);
    registerExamRoutes(server);
    registerHomeworkRoutes(server);
}

} // namespace sim
