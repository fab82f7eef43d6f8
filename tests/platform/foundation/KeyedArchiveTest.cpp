#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/KeyedArchive.h"
#include "support/AppHomeFixture.h"

using platform::KeyedArchive;

class KeyedArchiveTest : public support::AppHomeFixture
{
protected:
    QString path() const { return platform::AppHome::documentsPath() + "/sample_cache_folder/5_list"; }
};

// A response-cache tree round-trips exactly, including nested maps and Chinese text.
TEST_F(KeyedArchiveTest, TreeRoundTrips)
{
    const QVariant tree = QVariantList{
        QVariantMap{{"id", 1}, {"title", QStringLiteral("期中考试通知")}, {"top", true}, {"score", 98.5}},
        QVariantMap{{"pics", QVariantList{"a.jpg", "b.jpg"}}, {"raw", QByteArray("x")}}};
    ASSERT_TRUE(KeyedArchive::archiveRootObject(tree, path()));
    const auto read = KeyedArchive::unarchiveObjectWithFile(path());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, tree);
}

// Files that are missing, empty, cut short, foreign or flipped read as none instead of a wrong tree.
TEST_F(KeyedArchiveTest, DamagedFilesReadAsNone)
{
    const QByteArray good = KeyedArchive::archivedData(QVariantMap{{"a", QStringLiteral("很长的文本内容")}});
    QByteArray flipped = good;
    flipped[flipped.size() - 8] = char(flipped[flipped.size() - 8] ^ 0x01);
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"cut short", good.left(good.size() - 3)},
        {"foreign", QByteArray("{\"json\": true}")},
        {"flipped bit", flipped},
        {"trailing bytes", good + "x"},
    };
    QDir().mkpath(QFileInfo(path()).absolutePath());
    for (const auto &[name, bytes] : cases) {
        EXPECT_FALSE(KeyedArchive::unarchiveObjectWithData(bytes).has_value()) << name;
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_FALSE(KeyedArchive::unarchiveObjectWithFile(path()).has_value()) << name;
    }
    EXPECT_FALSE(KeyedArchive::unarchiveObjectWithFile(path() + "-missing").has_value());
}
