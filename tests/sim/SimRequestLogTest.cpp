// The request log: in memory for tests, and as redacted JSON lines in a file.
#include <QCryptographicHash>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

class SimRequestLogTest : public support::SimServerFixture
{
};

std::unique_ptr<QHttpMultiPart> uploadBody()
{
    auto body = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    QHttpPart text;
    text.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"title\""));
    text.setBody(QStringLiteral("春游通知").toUtf8());
    body->append(text);
    QHttpPart empty;
    empty.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QStringLiteral("form-data; name=\"typeControl\"; filename=\"file\""));
    empty.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    body->append(empty);
    QHttpPart picture;
    picture.setHeader(QNetworkRequest::ContentDispositionHeader,
                      QStringLiteral("form-data; name=\"pic\"; filename=\"0.png\""));
    picture.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
    picture.setBody(QByteArray(1234, 'x'));
    body->append(picture);
    return body;
}

// The in-memory log keeps what the app sent as sent: method, decoded path, query, form fields with
// repeats in order, cookie values, multipart parts with their name, file name, content type and
// size (text parts also as form fields), and the status. Would catch a repeated field collapsed,
// a part's file name lost (the app's empty "typeControl" part has one) or the wrong status.
TEST_F(SimRequestLogTest, KeepsWhatTheAppSent)
{
    SimClient client(baseUrl());
    const QJsonObject answer = client.signIn(kParentAccount, kPassword);
    // A path no route serves, so the answer is a 404.
    client.send("POST", QStringLiteral("brell_spring/rest/electiveNotes"), {},
                {{QStringLiteral("studentId"), QStringLiteral("4001")},
                 {QStringLiteral("electiveId"), QStringLiteral("7")},
                 {QStringLiteral("electiveId"), QStringLiteral("9")},
                 {QStringLiteral("note"), QStringLiteral("a+b=c & 中文")}});
    SimClient::finish(client.startMultipart(QStringLiteral("brell_spring/rest/notice"), uploadBody()));

    const QList<sim::SimLogEntry> log = simServer().requestLog();
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log.at(0).method, QStringLiteral("GET"));
    EXPECT_EQ(log.at(0).query.value(1), qMakePair(QStringLiteral("password"), kPassword));
    EXPECT_EQ(log.at(1).path, QStringLiteral("brell_spring/rest/auth/parents"));

    const sim::SimLogEntry &form = log.at(2);
    EXPECT_EQ(form.status, 404);
    EXPECT_EQ(form.values(QStringLiteral("electiveId")), (QStringList{"7", "9"}));
    EXPECT_EQ(form.value(QStringLiteral("note")), QStringLiteral("a+b=c & 中文"));
    EXPECT_EQ(form.cookie(QStringLiteral("rsessionid")),
              answer.value(QStringLiteral("rsessionid")).toString());
    EXPECT_EQ(form.cookie(QStringLiteral("code")), sim::SimServer::kDefaultAppCode);

    const sim::SimLogEntry &upload = log.at(3);
    ASSERT_EQ(upload.parts.size(), 3);
    EXPECT_EQ(upload.value(QStringLiteral("title")), QStringLiteral("春游通知"));
    EXPECT_FALSE(upload.parts.at(0).isFile());
    EXPECT_TRUE(upload.parts.at(1).isFile());
    EXPECT_EQ(upload.parts.at(1).name, QStringLiteral("typeControl"));
    EXPECT_EQ(upload.parts.at(1).data.size(), 0);
    EXPECT_EQ(upload.parts.at(2).fileName, QStringLiteral("0.png"));
    EXPECT_EQ(upload.parts.at(2).contentType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(upload.parts.at(2).data.size(), 1234);
}

// The log file has one JSON line per request, and no secret in it: passwords in query and form,
// the session id and the app code appear nowhere, cookies only by name. Parts show name, file
// name, content type and size. Would catch a password written to disk, the kind of leak a log
// file is known for.
TEST_F(SimRequestLogTest, LogFileRedactsSecrets)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("requests.jsonl"));
    QString error;
    ASSERT_TRUE(simServer().setLogFile(path, &error)) << error.toStdString();

    SimClient client(baseUrl());
    const QString session =
        client.signIn(kTeacherAccount, kPassword).value(QStringLiteral("rsessionid")).toString();
    SimClient::finish(client.startMultipart(QStringLiteral("brell_spring/rest/notice"), uploadBody()));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains(kPassword.toUtf8()));
    EXPECT_FALSE(text.contains(session.toUtf8()));
    EXPECT_FALSE(text.contains(sim::SimServer::kDefaultAppCode.toUtf8()));

    const QList<QByteArray> lines = text.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    const QJsonObject listing = QJsonDocument::fromJson(lines.at(0)).object();
    EXPECT_EQ(listing.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
    EXPECT_EQ(listing.value(QStringLiteral("path")).toString(), QStringLiteral("brell_spring/rest/auth"));
    EXPECT_EQ(listing.value(QStringLiteral("query")).toArray(),
              (QJsonArray{QJsonArray{"username", kTeacherAccount}, QJsonArray{"password", "***"}}));
    EXPECT_EQ(listing.value(QStringLiteral("status")).toInt(), 200);
    EXPECT_EQ(QJsonDocument::fromJson(lines.at(1)).object().value(QStringLiteral("form")).toArray().last(),
              (QJsonArray{"password", "***"}));

    const QJsonObject upload = QJsonDocument::fromJson(lines.at(2)).object();
    EXPECT_EQ(upload.value(QStringLiteral("cookies")).toArray(), (QJsonArray{"rsessionid", "code"}));
    EXPECT_EQ(
        upload.value(QStringLiteral("parts")).toArray().at(2).toObject(),
        (QJsonObject{
            {"name", "pic"},
            {"fileName", "0.png"},
            {"contentType", "image/jpeg"},
            {"size", 1234},
            {"md5", QString::fromLatin1(
                        QCryptographicHash::hash(QByteArray(1234, 'x'), QCryptographicHash::Md5).toHex())}}));
}

} // namespace
