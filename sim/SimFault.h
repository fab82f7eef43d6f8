#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "SimRequest.h"

namespace sim {

// A fault a test plants on the server: the requests it matches get another answer, get their
// answer held back until the test releases it, or lose their connection.
struct SimFault
{
    QString method;            // empty or "*": any method
    QString path;              // a path pattern as routes use: "brell_spring/rest/userMenu"
    SimFields query;           // pairs that must all be in the request's query
    std::optional<int> status; // when set, answer with status, content type and body, skipping
                               // every check and the route
    QByteArray contentType = "text/plain;charset=UTF-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // added to the answer, planted or not
    bool hold = false;                            // keep the answer until releaseHeld(); nothing sleeps
    bool dropConnection = false;                  // close the connection without answering
    // Send the head and this many bytes of the body, then close the connection, or, with `hold`,
    // keep the rest until releaseHeld(); negative: the whole answer.
    qint64 cutAfterBytes = -1;
    bool ignoreRange = false; // answer a file's "Range" with the whole file (200)
    int times = -1;           // how many requests it applies to; -1: until removed
};

} // namespace sim
