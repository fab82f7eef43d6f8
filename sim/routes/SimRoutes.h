#pragma once

namespace sim {

class SimServer;

// Registers every resource family on `server`. A new family is one more file in this folder and
// one more line in registerAllRoutes.
void registerAllRoutes(SimServer &server);

void registerAuthRoutes(SimServer &server);   // sign-in steps and sign-out
void registerSystemRoutes(SimServer &server); // the system notice
void registerMenuRoutes(SimServer &server);   // school, class and bureau menus
void registerFileRoutes(SimServer &server);   // avatars, logos, menu icons

} // namespace sim
