#pragma once

#include <functional>

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CustomViewController;

// Loads a list of the school pages: the cached copy first (the loading indicator only when there is
// none), then the server's answer, which replaces the list and the cache only when it is a list; a
// failed request shows the load-failed notice and keeps what is shown.
void requestSchoolList(CustomViewController *screen, const QString &cacheName, const QVariantMap &parameters,
                       const std::function<void(const QVariantList &list)> &show);
