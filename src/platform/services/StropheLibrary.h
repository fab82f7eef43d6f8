#pragma once

#include <QString>

// libstrophe, with the OpenSSL and expat libraries it pulls in, is loaded by the first XMPP connection
// instead of at start: a start that signs in to no chat server does not pay for mapping them. The
// library's functions that the XMPP client calls are defined in StropheLibrary.cpp and forward to the
// loaded library; they may be called only once load() has returned true.
namespace platform::strophe {

// Loads the library and finds every function the client calls, once; true when they can be called.
// `error`, when given, gets the reason it cannot.
bool load(QString *error = nullptr);

// Whether load() has succeeded in this process.
bool isLoaded();

// The file load() opens: the library the build was made against, or for a test, another. Takes effect
// only before the first load().
void setFileName(const QString &fileName);

} // namespace platform::strophe
