#pragma once

namespace sim {

class SimServer;

// Registers every resource family on `server`. A new family is one more file in this folder and
// one more line in registerAllRoutes.
void registerAllRoutes(SimServer &server);

void registerAuthRoutes(SimServer &server);      // sign-in steps and sign-out
void registerSystemRoutes(SimServer &server);    // the system notice
void registerMenuRoutes(SimServer &server);      // school, class and bureau menus
void registerEducationRoutes(SimServer &server); // the bureaus and their public lists and pictures
void registerFileRoutes(SimServer &server);      // avatars, logos, school pictures, news pictures, menu icons
void registerNewsRoutes(SimServer &server);      // the school's news and cookbook
void registerClassRoutes(SimServer &server); // class notices, unread counts, students, join requests, banner
void registerNoticeDetailRoutes(SimServer &server); // one notice, its deletion and its receipts
void registerFavoriteRoutes(SimServer &server);     // the user's favourites
void registerAccountRoutes(SimServer &server); // SMS codes, password reset, registration, linking a pupil
void registerRegionRoutes(SimServer &server);  // regions, the schools of a region, the classes of a school
void registerUserRoutes(SimServer &server);    // chat-user records of teachers and parents
void registerNoticeRoutes(SimServer &server);  // posting and listing school notices and class broadcasts
void registerSchoolRoutes(SimServer &server);  // the school's card and address book
void registerInstallRoutes(SimServer &server); // the install manifest, QR picture and page
void registerReportRoutes(SimServer &server);  // the weekly usage reports
void registerHelpRoutes(SimServer &server);    // the help, terms and portal pages
void registerFamilyRoutes(SimServer &server);  // children, parents, relations, student photos
void registerDetailRoutes(SimServer &server);  // one record for the detail pages; news and activity pages
void registerCourseKnowledgeRoutes(SimServer &server); // one course knowledge item and its deletion
void registerHealthRoutes(SimServer &server);          // health records, growth standard, safety check-ins
void registerGrowRoutes(SimServer &server);     // growth labels, a child's record, growth records, share page
void registerCourseRoutes(SimServer &server);   // the courses of a class and who gives them
void registerExamRoutes(SimServer &server);     // the exams of a class's courses and their scores
void registerHomeworkRoutes(SimServer &server); // publishing homework and activities, handing in work
void registerStarRoutes(SimServer &server);     // the stars of a class and their comments
void registerBroadcastRoutes(SimServer &server);  // the comments and receipts of class broadcasts
void registerWeiboRoutes(SimServer &server);      // the school and class feed: posts, likes, comments
void registerCurriculumRoutes(SimServer &server); // a class's timetable pictures
void registerElectiveRoutes(SimServer &server);   // electives, the pupils' choices and who chose a course
void registerProfileRoutes(SimServer &server);    // the user's own record: number, password, name, avatar
void registerFeedbackRoutes(SimServer &server);   // feedback on the app, replies to public advice items
void registerResourceRoutes(SimServer &server);   // teaching resources of school, course, class, bureau
void registerDownloadRoutes(SimServer &server);   // resource files, cloud disks, classroom videos
void registerTeacherRoutes(SimServer &server);    // the teachers of a class
void registerClassChatRoutes(SimServer &server);  // the class chat, private messages and their groups
void registerWrongRoutes(SimServer &server);      // the wrong-question book: questions, comments, by exam
void registerAttachmentRoutes(SimServer &server); // uploaded files and the resources made of them
void registerPushRoutes(SimServer &server);       // the tags an app wants pushes under
void registerImAuthRoutes(SimServer &server);     // the IM server's check of an account's credential

} // namespace sim
