// Uploading a file and making it a school or class resource.
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "SimMultipart.h"
#include "routes/SimAttachmentRoutes.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QString kAttachmentPath = QStringLiteral("brell_spring/rest/attachment");

QString md5Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

class SimAttachmentRoutesTest : public support::SimServerFixture
{
protected:
    // Uploads `bytes` as the account's file part "content"; the answer's attachment record.
    QJsonObject upload(SimClient &client, const QByteArray &bytes,
                       const QString &name = QStringLiteral("a.mov"))
    {
        const SimClient::Answer answer = SimClient::finish(client.startMultipart(
            kAttachmentPath,
            sim_multipart::multipart({{QStringLiteral("content"), name, "video/MOV", bytes}})));
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.json().object().value(QStringLiteral("data")).toArray().at(0).toObject();
    }
};

// The first step keeps the file: the answer names it with an attachment id, size and content type,
// and the log and the server's count know its bytes by MD5, so a test can match what arrived with
// what was picked. A post without the "content" file part is refused.
TEST_F(SimAttachmentRoutesTest, AttachmentKeepsTheFileByMd5)
{
    SimClient client(baseUrl());
    client.signIn(kTeacherAccount, kPassword, 0);
    const QByteArray bytes = QByteArray(5000, 'm') + "movie";
    const QJsonObject attachment = upload(client, bytes, QStringLiteral("clip.mov"));
    EXPECT_GT(attachment.value(QStringLiteral("attachmentId")).toInteger(), 0);
    EXPECT_EQ(attachment.value(QStringLiteral("attachmentName")).toString(), QStringLiteral("clip.mov"));
    EXPECT_EQ(attachment.value(QStringLiteral("attachmentSize")).toInteger(), bytes.size());
    EXPECT_EQ(attachment.value(QStringLiteral("attachmentContentType")).toString(), QStringLiteral("video"));
    EXPECT_EQ(sim::attachmentCountWithMd5(simServer().data(), md5Of(bytes)), 1);
    EXPECT_EQ(sim::resourceCountWithMd5(simServer().data(), md5Of(bytes)), 0);
    const sim::SimLogEntry logged = requestLog().last();
    EXPECT_EQ(QCryptographicHash::hash(logged.parts.at(0).data, QCryptographicHash::Md5).toHex(),
              md5Of(bytes).toLatin1());
    EXPECT_TRUE(logged.toJsonLine().contains(md5Of(bytes).toLatin1()));

    const SimClient::Answer wrongPart = SimClient::finish(client.startMultipart(
        kAttachmentPath,
        sim_multipart::multipart({{QStringLiteral("file"), QStringLiteral("a"), "x/y", "b"}})));
    EXPECT_EQ(wrongPart.status, 400);
}

struct ResourceStepCase
{
    const char *title;
    const QString *account;
    int identity;
    const char *scope;
    qint64 classesId;
    bool knownAttachment;
    bool accepted;

    friend std::ostream &operator<<(std::ostream &out, const ResourceStepCase &c) { return out << c.title; }
};

class SimResourceStepTest : public SimAttachmentRoutesTest,
                            public ::testing::WithParamInterface<ResourceStepCase>
{
};

// Only a school administrator adds school resources and only a teacher of the class adds class
// resources; anyone else, and an unknown attachment, gets a 403 refusal and no resource. Would catch
// a route that lets every signed-in user publish to the school, or one that makes a resource of nothing.
TEST_P(SimResourceStepTest, WhoMayAddAResource)
{
    const ResourceStepCase &c = GetParam();
    SimClient uploader(baseUrl());
    uploader.signIn(kTeacherAccount, kPassword, 0);
    const QByteArray bytes = QByteArray("resource of ") + c.title;
    const qint64 attachmentId = upload(uploader, bytes).value(QStringLiteral("attachmentId")).toInteger();

    SimClient client(baseUrl());
    client.signIn(*c.account, kPassword, c.identity);
    sim::SimFields form{
        {QStringLiteral("attachmentId"), QString::number(c.knownAttachment ? attachmentId : 999999)}};
    if (QLatin1String(c.scope) == QLatin1String("classes"))
        form += {{QStringLiteral("courseId"), QStringLiteral("502")},
                 {QStringLiteral("classesId"), QString::number(c.classesId)},
                 {QStringLiteral("open"), QStringLiteral("0")}};
    const SimClient::Answer answer =
        client.send("POST", QStringLiteral("brell_spring/rest/resourceAttachment/") + c.scope, {}, form);
    EXPECT_EQ(answer.status, c.accepted ? 200 : 403) << answer.body.constData();
    EXPECT_EQ(answer.json().object().value(QStringLiteral("success")).toBool(), c.accepted);
    EXPECT_EQ(sim::resourceCountWithMd5(simServer().data(), md5Of(bytes)), c.accepted ? 1 : 0);
    if (!c.accepted)
        return;
    // The new resource is in the list of its scope.
    sim::SimFields query{{QStringLiteral("page"), QStringLiteral("0")},
                         {QStringLiteral("rows"), QStringLiteral("1000")},
                         {QStringLiteral("type"), QString::fromLatin1(c.scope)}};
    if (QLatin1String(c.scope) == QLatin1String("classes"))
        query += {{QStringLiteral("courseId"), QStringLiteral("502")},
                  {QStringLiteral("classesId"), QString::number(c.classesId)}};
    const QJsonArray list =
        client.send("GET", QStringLiteral("brell_spring/rest/resourceAttachment"), query).json().array();
    int found = 0;
    for (const QJsonValue &entry : list)
        found += entry.toObject()
                     .value(QStringLiteral("attachment"))
                     .toObject()
                     .value(QStringLiteral("attachmentId"))
                     .toInteger() == attachmentId;
    EXPECT_EQ(found, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Users, SimResourceStepTest,
    ::testing::Values(
        ResourceStepCase{"administrator_school", &kTeacherAccount, 0, "school", 0, true, true},
        ResourceStepCase{"administrator_own_class", &kTeacherAccount, 0, "classes", kClassA1, true, true},
        ResourceStepCase{"teacher_school", &kSubjectTeacherAccount, 0, "school", 0, true, false},
        ResourceStepCase{"teacher_own_class", &kSubjectTeacherAccount, 0, "classes", kClassA1, true, true},
        ResourceStepCase{"teacher_other_class", &kSubjectTeacherAccount, 0, "classes", kClassA2, true, false},
        ResourceStepCase{"parent_class", &kParentAccount, 0, "classes", kClassA1, true, false},
        ResourceStepCase{"unknown_attachment", &kTeacherAccount, 0, "school", 0, false, false}),
    [](const auto &info) { return std::string(info.param.title); });

} // namespace
