/*
 * Puts the routes of the whole simulator on one SimServer by calling the registration function of
 * each resource family in turn. It keeps no state and answers no request itself. The order of the
 * calls is part of the behaviour: the notes between them name families whose fixed path segments
 * could otherwise be taken for an id.
 */
#include "routes/SimRoutes.h"

namespace sim {

// Compare the paths of a new family with the placeholder patterns of the others before picking its
// place in this list.
void registerAllRoutes(SimServer &server)
{
    registerAuthRoutes(server);
    registerImAuthRoutes(server);
    registerSystemRoutes(server);
    registerMenuRoutes(server);
    registerEducationRoutes(server);
    registerFileRoutes(server);
    registerNewsRoutes(server);
    registerClassRoutes(server);
    registerNoticeDetailRoutes(server);
    registerFavoriteRoutes(server);
    // Before the accounts: "rest/studentParents/add" is not a parent id.
    registerFamilyRoutes(server);
    registerAccountRoutes(server);
    registerRegionRoutes(server);
    registerUserRoutes(server);
    registerNoticeRoutes(server);
    registerSchoolRoutes(server);
    registerInstallRoutes(server);
    registerReportRoutes(server);
    registerHelpRoutes(server);
    // Before the detail records: "rest/elective/teacher" and "rest/elective/student" are no ids.
    registerElectiveRoutes(server);
    registerCurriculumRoutes(server);
    registerDetailRoutes(server);
    registerCourseKnowledgeRoutes(server);
    registerHealthRoutes(server);
    registerGrowRoutes(server);
    registerCourseRoutes(server);
    registerExamRoutes(server);
    registerHomeworkRoutes(server);
    registerStarRoutes(server);
    registerBroadcastRoutes(server);
    registerWeiboRoutes(server);
    // After the families: "rest/parents/byMobile" is not a parent id.
    registerProfileRoutes(server);
    registerFeedbackRoutes(server);
    registerResourceRoutes(server);
    registerDownloadRoutes(server);
    registerTeacherRoutes(server);
    registerClassChatRoutes(server);
    registerWrongRoutes(server);
    registerAttachmentRoutes(server);
    registerPushRoutes(server);
}

} // namespace sim
