// The app's home is the user's only: after a sign-in, a message exchanged and a picture cached, every
// file under it is 0600 and every folder 0700, whatever umask the app was started with.
#include <sys/stat.h>

#include <algorithm>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "account/QVLoginViewController.h"
#include "account/QVWelcomeViewController.h"
#include "core/QVConfigrationTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/net/ImageLoader.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"

namespace {

using platform::ImErrorOpt;
using platform::ImMessage;
using platform::ImMessageBody;
using platform::LocalImClient;

class PrivateHomeEndToEndTest : public test::AppDelegateFixture
{
protected:
    // Everything under the home whose mode is not the user's only, with its mode.
    QStringList widerThanTheUser() const
    {
        QStringList wider;
        const auto check = [&](const QString &path) {
            struct stat status
            {
            };
            if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
                wider << path + QStringLiteral(" (gone)");
                return;
            }
            const mode_t mode = status.st_mode & 07777;
            const mode_t wanted = S_ISDIR(status.st_mode) ? 0700 : 0600;
            if (mode != wanted)
                wider << QStringLiteral("%1 %2").arg(path).arg(mode, 4, 8, QLatin1Char('0'));
        };
        check(homePath());
        QDirIterator it(homePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            check(it.next());
        return wider;
    }

    QStringList filesUnderHome() const
    {
        QStringList files;
        QDirIterator it(homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }
};

} // namespace

// Started with the usual umask 022, the app signs the parent in (the session file, the defaults), a
// text goes out and a picture comes in from a teacher whose file is 0644 (the message store with its
// -wal and -shm files, the attachment copied in) and a picture is cached. Would catch files made with
// the process's umask (0644 in 0755 folders) and a copy that keeps the source's wider mode.
TEST_F(PrivateHomeEndToEndTest, EveryFileIsTheUsersOnly)
{
    ::umask(022);
    platform::AppHome::setRoot(homePath());

    ASSERT_NO_FATAL_FAILURE(
        signInFromTheWelcomePage(QStringLiteral("13800000002"), QStringLiteral("123456")));

    const QString imPassword = QVConfigrationTool::value(QVConfigrationTool::kImPassword);
    LocalImClient teacher(m_im->service());
    ASSERT_FALSE(teacher.registerWithAppKey("qindra#school01", "qindra_dev", {}));
    teacher.addAccount(QStringLiteral("2001"), imPassword);
    bool teacherIn = false;
    teacher.asyncLogin(QStringLiteral("2001"), imPassword,
                       [&](const QVariantMap &, const ImErrorOpt &e) { teacherIn = !e; });
    QINDRA_PUMP_UNTIL(teacherIn);

    m_im->asyncSendMessage(ImMessage::textMessage(QString(), QStringLiteral("2001"), "王老师好"), {}, {});

    // The teacher's picture lies outside the home, readable by all, as a picked photo does.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString photo = outside.filePath(QStringLiteral("photo.jpg"));
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("photo");
    }
    ASSERT_TRUE(QFile::setPermissions(photo, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ImMessage picture;
    picture.conversationChatter = m_im->loginInfo().value("username").toString();
    ImMessageBody body;
    body.type = ImMessageBody::Image;
    body.localPath = photo;
    body.thumbnailLocalPath = photo;
    picture.bodies = {body};
    struct Hears : platform::ImChatListener
    {
        QList<ImMessage> received;
        void didReceiveMessage(const ImMessage &message) override { received << message; }
    } parentHears;
    m_im->addChatListener(&parentHears);
    teacher.asyncSendMessage(picture, {}, {});
    QINDRA_PUMP_UNTIL(parentHears.received.size() == 1);
    bool fetched = false;
    m_im->asyncFetchMessageThumbnail(parentHears.received[0], {},
                                     [&](const ImMessage &, const ImErrorOpt &e) {
                                         EXPECT_FALSE(e);
                                         fetched = true;
                                     });
    QINDRA_PUMP_UNTIL(fetched);
    m_im->removeChatListener(&parentHears);

    support::TestHttpServer pictures;
    ASSERT_TRUE(pictures.isListening());
    QImage red(4, 3, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    pictures.setResponse(QStringLiteral("/a.png"), support::TestResponse::text(png, 200, "image/png"));
    platform::ImageLoader loader;
    const QUrl address(pictures.address() + QStringLiteral("/a.png"));
    bool cached = false;
    loader.load(address, QImage(), this, [&](const QImage &) { cached = true; });
    QINDRA_PUMP_UNTIL(cached);
    ASSERT_TRUE(QFile::exists(platform::ImageLoader::diskCacheFile(address)));

    const QStringList files = filesUnderHome();
    const auto any = [&](const QString &ending) {
        return std::any_of(files.begin(), files.end(), [&](const QString &f) { return f.endsWith(ending); });
    };
    EXPECT_TRUE(any(QStringLiteral("/session.json"))) << files.join('\n').toStdString();
    EXPECT_TRUE(any(QStringLiteral("-wal"))) << files.join('\n').toStdString();
    EXPECT_TRUE(any(QStringLiteral("-shm"))) << files.join('\n').toStdString();
    // The fetched copy of the teacher's photo, under the name the client made for it.
    EXPECT_TRUE(any(QStringLiteral("-thumbnail.jpg"))) << files.join('\n').toStdString();
    const QStringList wider = widerThanTheUser();
    EXPECT_TRUE(wider.isEmpty()) << wider.join('\n').toStdString();
}
