// The disk fills while the parent 13800000002 uses the app against the simulated bureau server: the
// settings change, a download finishes and a list answer is cached, and none of it can be saved. With
// space freed, nothing the user had is lost or set aside, and the saves go through again.
#include <QDirIterator>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "account/QVWelcomeViewController.h"
#include "core/QVUserTool.h"
#include "core/resources/QVResourceDownList.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "support/ExpectedWarnings.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/Pump.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"

namespace {

class FullDiskEndToEndTest : public test::AppDelegateFixture
{
protected:
    void signInParent()
    {
        ASSERT_NO_FATAL_FAILURE(
            signInFromTheWelcomePage(QStringLiteral("13800000002"), QStringLiteral("123456")));
    }

    // Every file of the home with what it holds, the message store's files left out (SQLite may
    // rewrite its pages in place without changing what they hold).
    QHash<QString, QByteArray> savedFiles() const
    {
        QHash<QString, QByteArray> files;
        QDirIterator it(homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QStringLiteral(".sqlite")))
                continue;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files.insert(path, file.readAll());
        }
        return files;
    }
};

} // namespace

// Would catch a save that replaces its file with a short or empty one on a full disk (the settings
// then signed the user out, the download list forgot every download), a file set aside as damaged
// because the disk was full, and a failure that is neither logged nor retried once there is room.
TEST_F(FullDiskEndToEndTest, NothingTheUserHadIsLostAndSavesResumeWithRoom)
{
    ASSERT_NO_FATAL_FAILURE(signInParent());
    support::pumpEvents();
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    ASSERT_TRUE(defaults.synchronizeNow());
    const qint64 userId = QVUserTool::currentUserId();
    ASSERT_NE(userId, 0);
    const QString listKey = QStringLiteral("1011");
    const QVariantMap downloaded{{"resourceId", 345},
                                 {"attachment", QVariantMap{{"attachmentSuffix", "pdf"}}}};
    const QVariantMap later{{"resourceId", 346}, {"attachment", QVariantMap{{"attachmentSuffix", "doc"}}}};
    ASSERT_TRUE(QVResourceDownList::appendItem(downloaded, listKey));
    CustomViewController screen;
    ASSERT_TRUE(QDir().mkpath(CustomViewController::cacheFolderPath()));
    const QVariantList notices{QVariantMap{{"id", 1}, {"title", QStringLiteral("期中考试通知")}}};
    screen.creatCache(notices, QStringLiteral("get_notice_list"));
    const QHash<QString, QByteArray> before = savedFiles();
    ASSERT_TRUE(before.contains(defaults.filePath()));
    ASSERT_TRUE(before.contains(QVResourceDownList::filePath()));

    support::LogCapture console;
    {
        support::ExpectWarning notSaved(QStringLiteral("was not saved"));
        support::FileSizeLimit full(0);
        ASSERT_TRUE(full.isActive());
        defaults.setString(QStringLiteral("张老师"), QStringLiteral("sampleLastTeacher"));
        EXPECT_FALSE(defaults.synchronizeNow());
        EXPECT_FALSE(QVResourceDownList::appendItem(later, listKey));
        screen.creatCache(notices + notices, QStringLiteral("get_notice_list"));
        EXPECT_EQ(notSaved.count(), 3);
    }
    // The log names each file that was not saved, and why.
    EXPECT_TRUE(console.text().contains(defaults.filePath()));
    EXPECT_TRUE(console.text().contains(QVResourceDownList::filePath()));
    EXPECT_TRUE(console.text().contains(QStringLiteral("File too large")));

    // Space freed: every file is as it was and nothing is set aside.
    const QHash<QString, QByteArray> after = savedFiles();
    EXPECT_EQ(after.keys().size(), before.keys().size());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    QDirIterator all(homePath(), QDir::AllEntries | QDir::Hidden | QDir::System,
                     QDirIterator::Subdirectories);
    while (all.hasNext())
        EXPECT_FALSE(all.next().contains(QStringLiteral(".corrupt"))) << all.filePath().toStdString();
    // As at the next start: the user is still signed in, the download still listed.
    defaults.reload();
    EXPECT_EQ(QVUserTool::currentUserId(), userId);
    EXPECT_EQ(QVResourceDownList::items(listKey), QVariantList{downloaded});
    EXPECT_EQ(screen.cacheWithLocalCacheFileName(QStringLiteral("get_notice_list")), QVariant(notices));

    // And what the user does now is saved.
    defaults.setString(QStringLiteral("张老师"), QStringLiteral("sampleLastTeacher"));
    EXPECT_TRUE(defaults.synchronizeNow());
    EXPECT_TRUE(QVResourceDownList::appendItem(later, listKey));
    EXPECT_EQ(QVResourceDownList::items(listKey), (QVariantList{downloaded, later}));
}
