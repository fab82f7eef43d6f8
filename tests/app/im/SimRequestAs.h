#pragma once

#include <utility>

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include "SimServer.h"
#include "platform/net/HttpCookie.h"
#include "platform/net/HttpRequest.h"
#include "support/Pump.h"

namespace test {

// Sends `method` to `url` of the simulated server as the holder of the session `session` would (with the
// app's code): the form `fields`, and an empty file part of each name of `emptyFiles` (which makes the
// body multipart). Expects the answer 200; answers its JSON object.
inline QJsonObject sendAsSession(const QByteArray &method, const QUrl &url,
                                 const QList<std::pair<QString, QString>> &fields, const QString &session,
                                 const QStringList &emptyFiles = {})
{
    platform::HttpRequestPtr request = platform::HttpRequest::create(url);
    for (const auto &[name, value] : fields)
        request->addPostValue(name, value);
    for (const QString &name : emptyFiles)
        request->addData({}, QStringLiteral("file"), QStringLiteral("application/octet-stream"), name);
    request->setRequestCookies({platform::HttpCookie("code", sim::SimServer::kDefaultAppCode.toUtf8()),
                                platform::HttpCookie("rsessionid", session.toUtf8())});
    request->setMethod(method);
    bool done = false;
    request->setFinishedHandler([&] { done = true; });
    request->setFailedHandler([&] { done = true; });
    request->start();
    EXPECT_TRUE(support::pumpUntil([&] { return done; }));
    EXPECT_EQ(request->responseStatusCode(), 200) << request->responseData().toStdString();
    return QJsonDocument::fromJson(request->responseData()).object();
}

} // namespace test
