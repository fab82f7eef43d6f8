#include <algorithm>
#include <ostream>
#include <string>

#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/ArchiveFiles.h"
#include "platform/foundation/KeyedArchive.h"
#include "support/AppHomeFixture.h"
#include "support/ExpectedWarnings.h"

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

namespace {

QVariant nestedTree(int typeId, int depth)
{
    QVariant tree = 7;
    for (int level = 0; level < depth; ++level) {
        if (typeId == QMetaType::QVariantList)
            tree = QVariantList{tree};
        else if (typeId == QMetaType::QVariantMap)
            tree = QVariantMap{{"k", tree}};
        else
            tree = QVariantHash{{"k", tree}};
    }
    return tree;
}

struct NestingCase
{
    const char *name;
    int typeId;
    int depth;
    bool reads;
};

void PrintTo(const NestingCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyedArchiveNestingTest : public KeyedArchiveTest, public ::testing::WithParamInterface<NestingCase>
{
};

} // namespace

// The hand-written archives below are exactly what the archive writes, and what Qt itself reads:
// the nesting cases test well-formed files, not damaged ones.
TEST_F(KeyedArchiveTest, HandWrittenNestingIsWellFormed)
{
    for (const int typeId : {QMetaType::QVariantList, QMetaType::QVariantMap, QMetaType::QVariantHash})
        EXPECT_EQ(archivefiles::framed(archivefiles::nestedPayload(typeId, 3)),
                  KeyedArchive::archivedData(nestedTree(typeId, 3)))
            << typeId;
    for (const int typeId : {QMetaType::QVariant, QMetaType::QVariantPair}) {
        QDataStream in(archivefiles::nestedPayload(typeId, 3));
        in.setVersion(QDataStream::Qt_6_4);
        QVariant value;
        in >> value;
        EXPECT_EQ(in.status(), QDataStream::Ok) << typeId;
        EXPECT_TRUE(in.atEnd()) << typeId;
        EXPECT_TRUE(value.isValid()) << typeId;
    }
}

// A school list as a cache keeps it (a thousand records, Chinese names, over 100 KB) is framed byte
// for byte as a payload streamed on its own and checked with Qt's checksum: files written before read,
// and files written now read in an older build.
TEST_F(KeyedArchiveTest, LargeListIsFramedAsBefore)
{
    QVariantList schools;
    for (int i = 0; i < 1000; ++i)
        schools << QVariantMap{{"id", 20000 + i},
                               {"name", QStringLiteral("南京市秦淮区第%1实验小学").arg(i + 1)},
                               {"years", 6.0},
                               {"region", qlonglong(320104)}};
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << QVariant(schools);
    const QByteArray archived = KeyedArchive::archivedData(schools);
    EXPECT_EQ(archived.size(), archivefiles::framed(payload).size());
    EXPECT_TRUE(archived == archivefiles::framed(payload));
    const auto read = KeyedArchive::unarchiveObjectWithData(archivefiles::framed(payload));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, QVariant(schools));
}

// A well-formed archive nested 30,000 deep crashed the reader (QVariant loading recurses once per
// level) before the crash handler existed: every start died. Trees up to kMaxNesting read; deeper
// ones, and the kinds the archive never writes but Qt reads recursively (a variant holding a variant,
// a pair of variants), read as none, without a crash.
TEST_P(KeyedArchiveNestingTest, DeepTreesReadAsNone)
{
    const NestingCase &c = GetParam();
    const QByteArray archive = archivefiles::framed(archivefiles::nestedPayload(c.typeId, c.depth));
    const std::optional<QVariant> read = KeyedArchive::unarchiveObjectWithData(archive);
    EXPECT_EQ(read.has_value(), c.reads);
    if (c.reads) {
        EXPECT_EQ(*read, nestedTree(c.typeId, c.depth));
    }

    QFile file(path());
    QDir().mkpath(QFileInfo(path()).absolutePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive);
    file.close();
    EXPECT_EQ(KeyedArchive::readFile(path()).status,
              c.reads ? KeyedArchive::ReadResult::Status::Read : KeyedArchive::ReadResult::Status::Corrupt);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KeyedArchiveNestingTest,
    ::testing::Values(
        NestingCase{"maps at the limit", QMetaType::QVariantMap, KeyedArchive::kMaxNesting, true},
        NestingCase{"lists at the limit", QMetaType::QVariantList, KeyedArchive::kMaxNesting, true},
        NestingCase{"maps one past the limit", QMetaType::QVariantMap, KeyedArchive::kMaxNesting + 1, false},
        NestingCase{"hashes one past the limit", QMetaType::QVariantHash, KeyedArchive::kMaxNesting + 1,
                    false},
        NestingCase{"maps 30000 deep", QMetaType::QVariantMap, 30000, false},
        NestingCase{"lists 30000 deep", QMetaType::QVariantList, 30000, false},
        NestingCase{"hashes 30000 deep", QMetaType::QVariantHash, 30000, false},
        NestingCase{"variants 30000 deep", QMetaType::QVariant, 30000, false},
        NestingCase{"pairs 30000 deep", QMetaType::QVariantPair, 30000, false},
        NestingCase{"one variant in a variant", QMetaType::QVariant, 1, false}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// What the writer cannot read back it does not write: a tree one level past the limit is refused
// (the old file stays), one at the limit is written.
TEST_F(KeyedArchiveTest, WriterRefusesTreesItWouldNotRead)
{
    ASSERT_TRUE(KeyedArchive::archiveRootObject(QVariantMap{{"kept", 1}}, path()));
    {
        support::ExpectWarning warning(QStringLiteral("nests too deep"));
        EXPECT_FALSE(KeyedArchive::archiveRootObject(
            nestedTree(QMetaType::QVariantMap, KeyedArchive::kMaxNesting + 1), path()));
        EXPECT_EQ(warning.count(), 1);
    }
    EXPECT_EQ(KeyedArchive::unarchiveObjectWithFile(path()), QVariant(QVariantMap{{"kept", 1}}));
    const QVariant deepest = nestedTree(QMetaType::QVariantList, KeyedArchive::kMaxNesting);
    ASSERT_TRUE(KeyedArchive::archiveRootObject(deepest, path()));
    EXPECT_EQ(KeyedArchive::unarchiveObjectWithFile(path()), deepest);
}

// Every kind of value the app keeps comes back as it was, a null one still null, an invalid one
// still invalid: the reader that replaced QDataStream's must read what QDataStream wrote.
TEST_F(KeyedArchiveTest, EveryKeptKindRoundTrips)
{
    const QVariantList values = {
        true,
        -5,
        4000000000u,
        qint64(-1) << 40,
        quint64(1) << 63,
        2.5,
        1.5f,
        QChar(u'字'),
        QStringLiteral("文本"),
        QVariant(QMetaType::fromType<QString>()),
        QByteArray("\x00\xff", 2),
        QStringList{"a", "b"},
        QDate(2026, 3, 15),
        QTime(10, 0, 1),
        QDateTime(QDate(2026, 3, 15), QTime(10, 0), Qt::UTC),
        QUrl(QStringLiteral("http://127.0.0.1/a")),
        QUuid::fromString(QStringLiteral("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}")),
        QVariant::fromValue(nullptr),
        QVariant(),
        QVariantHash{{"h", QVariantList{1, QVariantMap{{"m", "x"}}}}},
    };
    const std::optional<QVariant> read =
        KeyedArchive::unarchiveObjectWithData(KeyedArchive::archivedData(values));
    ASSERT_TRUE(read.has_value());
    const QVariantList back = read->toList();
    ASSERT_EQ(back.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        EXPECT_EQ(back.at(i).typeId(), values.at(i).typeId()) << i;
        EXPECT_EQ(back.at(i), values.at(i)) << i;
        EXPECT_EQ(back.at(i).isNull(), values.at(i).isNull()) << i;
    }
}

// A list or a text list that claims four billion items in a few bytes reads as none at once: the
// reader does not size anything by what the file claims (Qt's own reader reserves the count).
TEST_F(KeyedArchiveTest, ClaimedCountsAllocateNothing)
{
    for (const int typeId : {QMetaType::QVariantList, QMetaType::QStringList, QMetaType::QVariantMap}) {
        QByteArray payload;
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << quint32(typeId) << qint8(0) << quint32(0xfffffff0u) << QStringLiteral("x");
        EXPECT_FALSE(KeyedArchive::unarchiveObjectWithData(archivefiles::framed(payload)).has_value())
            << typeId;
    }
}

// Reading tells a missing, an unreadable and a corrupt file apart, so that a store can keep a file
// it merely could not open. The unreadable paths are ones that root cannot open either.
TEST_F(KeyedArchiveTest, ReadTellsMissingUnreadableAndCorruptApart)
{
    using Status = KeyedArchive::ReadResult::Status;
    EXPECT_EQ(KeyedArchive::readFile(path()).status, Status::Missing);
    for (const auto kind : {archivefiles::Unreadable::Folder, archivefiles::Unreadable::Socket}) {
        ASSERT_TRUE(archivefiles::makeUnreadable(path(), kind));
        const KeyedArchive::ReadResult result = KeyedArchive::readFile(path());
        EXPECT_EQ(result.status, Status::Unreadable) << int(kind);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_FALSE(KeyedArchive::unarchiveObjectWithFile(path()).has_value());
        QDir().rmdir(path());
        QFile::remove(path());
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an archive");
    file.close();
    EXPECT_EQ(KeyedArchive::readFile(path()).status, Status::Corrupt);
    ASSERT_TRUE(KeyedArchive::archiveRootObject(QVariantMap{{"a", 1}}, path()));
    EXPECT_EQ(KeyedArchive::readFile(path()).status, Status::Read);
}

// Archives are the user's only: the file 0600, the folders made for it 0700, and a file left
// readable to others by an older run narrowed on the next write.
TEST_F(KeyedArchiveTest, FilesAndFoldersAreTheUsersOnly)
{
    const QString library = platform::AppHome::libraryPath();
    const QString archive = library + "/Caches/answers/list.archive";
    ASSERT_TRUE(KeyedArchive::archiveRootObject(QVariantMap{{"a", 1}}, archive));
    EXPECT_EQ(archivefiles::fileMode(archive), 0600);
    EXPECT_EQ(archivefiles::fileMode(library + "/Caches/answers"), 0700);
    EXPECT_EQ(archivefiles::fileMode(library + "/Caches"), 0700);

    ASSERT_TRUE(QFile::setPermissions(archive, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_EQ(archivefiles::fileMode(archive), 0644);
    ASSERT_TRUE(KeyedArchive::archiveRootObject(QVariantMap{{"a", 2}}, archive));
    EXPECT_EQ(archivefiles::fileMode(archive), 0600);
}
