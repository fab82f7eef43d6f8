/*
 * Gives chat tests two signed-in IM clients that talk through one service. SetUp signs in the
 * parent's client from the service doubles, then builds the teacher's client on that client's
 * service, and the fixture listens on the teacher's side. What a test sends as the parent can then
 * be checked in teacherReceived.
 */
#pragma once

#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/LocalImClient.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"

// The app's IM client signed in as the parent 3001, and a second client on the same service signed
// in as the teacher 2002, which records what reaches it.
class ChatImFixture : public support::AppHomeFixture, public platform::ImChatListener
{
protected:
    static constexpr const char *kParent = "3001";
    static constexpr const char *kTeacher = "2002";

    void SetUp() override
    {
        AppHomeFixture::SetUp();
        m_doubles = std::make_unique<support::ServiceDoubles>();
        // A failed ASSERT inside signIn only returns from signIn; the wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(signIn(im(), kParent));
        m_teacher = std::make_unique<platform::LocalImClient>(im().service());
        ASSERT_NO_FATAL_FAILURE(signIn(*m_teacher, kTeacher));
        m_teacher->addChatListener(this);
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the teacher's client goes before the doubles, whose client
        // supplied its service.
        m_teacher->removeChatListener(this);
        m_teacher.reset();
        m_doubles.reset();
        AppHomeFixture::TearDown();
    }

    platform::LocalImClient &im() const { return m_doubles->im(); }
    platform::LocalImClient &teacher() const { return *m_teacher; }

    void didReceiveMessage(const platform::ImMessage &message) override { teacherReceived << message; }

    // A small picture file in the app's tmp folder.
    static QString pictureFile(const QString &name, int width, int height)
    {
        const QString path = platform::AppHome::tmpPath() + QLatin1Char('/') + name;
        // QImage::save creates no folders, so a name such as "a/b.png" needs its parent made
        // first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QList<platform::ImMessage> teacherReceived;

private:
    static void signIn(platform::LocalImClient &client, const QString &name)
    {
        ASSERT_FALSE(
            client.registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {}));
        client.addAccount(name, QStringLiteral("pw"));
        // Set only by a login without error; a refused login leaves it false, so the wait below
        // never sees its condition met.
        bool in = false;
        client.asyncLogin(name, QStringLiteral("pw"),
                          [&](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
        QINDRA_PUMP_UNTIL(in);
    }

    std::unique_ptr<support::ServiceDoubles> m_doubles;
    std::unique_ptr<platform::LocalImClient> m_teacher;
};
