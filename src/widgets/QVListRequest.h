#pragma once

#include <functional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "platform/net/HttpError.h"

class CustomViewController;

// How the list and record screens load their data: the copy cached under the screen's cache name
// shows first, and the loading indicator ("加载...") only when there is none; then the server's answer.
// An answer of the wrong kind (not a list for a list, not a map for a record) changes nothing and is
// not cached; a good one is shown and replaces the cache. A failed request shows the load-failed
// notice and keeps what the screen shows; one the server refused shows the server's reason instead
// (a parent whose child waits for a teacher's approval is told so, not that the network failed). The request
// runs on the screen's own client, so a newer one replaces it and a screen that goes away gets no call.
class QVListRequest
{
public:
    enum class Kind { List, Record };

    static constexpr const char *kLoadingText = "加载...";
    static constexpr const char *kLoadFailedText = "网络连接错误，请检查网络连接！";

    QVListRequest() = delete;

    struct Request
    {
        QString path;           // relative to the school platform root (or the bureau's), "rest/..."
        QVariantMap parameters; // the query
        QString cacheName;      // empty: nothing is read or written, the indicator always shows
        Kind kind = Kind::List;
        // False: the caller writes the cache itself (a paged list keeps all its pages there).
        bool writeCache = true;
        // True: the indicator shows even over a cached copy (a reload the user asked for).
        bool alwaysShowHUD = false;
        // True: the path is on the education-bureau root.
        bool educationRoot = false;
        // True: no indicator at all, cached copy or not.
        bool neverShowHUD = false;
    };

    // `show` gets the cached copy (cached true) and then a good answer (cached false); `finished`,
    // when given, runs after every answer or failure with whether a good answer arrived; `refused`,
    // when given, gets the reason of a request the server refused, before `finished`.
    static void load(CustomViewController *screen, const Request &request,
                     const std::function<void(const QVariant &data, bool cached)> &show,
                     const std::function<void(bool applied)> &finished = {},
                     const std::function<void(const QString &reason)> &refused = {});

    // The text a failed load shows: the server's reason for a refusal, else the load-failed text.
    // Set when the server refused.
    static QString failureText(const platform::HttpError &error, bool *wasRefused = nullptr);

    // Whether `data` is of the kind the request asks for.
    static bool isOfKind(const QVariant &data, Kind kind);
};
