#pragma once

namespace sim {

class SimServer;

// Registers every resource family on `server`. A new family is one more file in this folder and
// one more line in registerAllRoutes.
void registerAllRoutes(SimServer &server);

void registerAuthRoutes(SimServer &server);   // sign-in steps and sign-out
void registerSystemRoutes(SimServer &server); // the system notice
void registerMenuRoutes(SimServer &server);   // school, class and bureau menus
void registerFileRoutes(SimServer &server);   // avatars, logos, school pictures, news pictures, menu icons
void registerNewsRoutes(SimServer &server);   // the school's news
void registerSchoolRoutes(SimServer &server); // the school's card and address book

} // namespace sim
