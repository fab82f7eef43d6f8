#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "ResourceSession.h"
#include "core/resources/QVResourceDownList.h"
#include "core/resources/QVResourceTool.h"
#include "platform/foundation/KeyedArchive.h"
#include "support/AppHomeFixture.h"
#include "support/ExpectedWarnings.h"
#include "support/FullDisk.h"

namespace {

struct DownListKeyCase
{
    const char *name;
    QVariant kind;
    QString expected;
};

void PrintTo(const DownListKeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVResourceDownListKeyTest : public support::AppHomeFixture,
                                  public ::testing::WithParamInterface<DownListKeyCase>
{
};

// The file as it stands before the append, and what the whole tree must be after it.
struct DownListAppendCase
{
    const char *name;
    std::function<void(const QString &path)> before;
    QVariant after;
};

void PrintTo(const DownListAppendCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVResourceDownListAppendTest : public support::AppHomeFixture,
                                     public ::testing::WithParamInterface<DownListAppendCase>
{
};

const QVariantMap kDownListItem{
    {"resourceId", 345},
    {"attachment", QVariantMap{{"attachmentSuffix", "pdf"}, {"attachmentContentType", "pdf"}}}};
const QVariantMap kDownListOlder{{"resourceId", 7}};

void downListStore(const QVariant &root, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(platform::KeyedArchive::archiveRootObject(root, path));
}

} // namespace

// The list key of each kind of resource list: a key taken from the wrong scope would file one list's
// downloads under another's.
TEST_P(QVResourceDownListKeyTest, KeysEachKindByItsScope)
{
    resource_session::signInAs(0, 2001, 0, 101);
    EXPECT_EQ(QVResourceDownList::listKey(GetParam().kind, {{"id", 501}}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, QVResourceDownListKeyTest,
                         ::testing::Values(DownListKeyCase{"School", 0, "101"},
                                           DownListKeyCase{"Course", 1, "501"},
                                           DownListKeyCase{"Class", 2, "1011"},
                                           DownListKeyCase{"Bureau", 3, "1176"},
                                           DownListKeyCase{"Missing", QVariant(), "default"},
                                           DownListKeyCase{"Unknown", 9, "default"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Appending a finished download keeps every other user and list as it was, appends to the user's list
// (an item twice is listed twice) and starts afresh from a file that does not read as a tree.
TEST_P(QVResourceDownListAppendTest, AppendsBesideWhatIsThere)
{
    resource_session::signInAs(0, 2001);
    const QString path = QVResourceDownList::filePath();
    EXPECT_TRUE(path.endsWith("/Documents/Brell_ResourceDown.plist"));
    if (GetParam().before) {
        ASSERT_NO_FATAL_FAILURE(GetParam().before(path));
    }
    ASSERT_TRUE(QVResourceDownList::appendItem(kDownListItem, "1011"));
    EXPECT_EQ(platform::KeyedArchive::unarchiveObjectWithFile(path).value_or(QVariant()), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QVResourceDownListAppendTest,
    ::testing::Values(
        DownListAppendCase{"NoFile", nullptr,
                           QVariantMap{{"2001", QVariantMap{{"1011", QVariantList{kDownListItem}}}}}},
        DownListAppendCase{
            "OtherUser",
            [](const QString &p) {
                downListStore(QVariantMap{{"3001", QVariantMap{{"1011", QVariantList{kDownListOlder}}}}}, p);
            },
            QVariantMap{{"3001", QVariantMap{{"1011", QVariantList{kDownListOlder}}}},
                        {"2001", QVariantMap{{"1011", QVariantList{kDownListItem}}}}}},
        DownListAppendCase{
            "OtherList",
            [](const QString &p) {
                downListStore(QVariantMap{{"2001", QVariantMap{{"101", QVariantList{kDownListOlder}}}}}, p);
            },
            QVariantMap{{"2001", QVariantMap{{"101", QVariantList{kDownListOlder}},
                                             {"1011", QVariantList{kDownListItem}}}}}},
        DownListAppendCase{
            "SameItemAgain",
            [](const QString &p) {
                downListStore(QVariantMap{{"2001", QVariantMap{{"1011", QVariantList{kDownListItem}}}}}, p);
            },
            QVariantMap{{"2001", QVariantMap{{"1011", QVariantList{kDownListItem, kDownListItem}}}}}},
        DownListAppendCase{"Unreadable",
                           [](const QString &p) {
                               QDir().mkpath(QFileInfo(p).absolutePath());
                               QFile file(p);
                               ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                               file.write("not an archive");
                           },
                           QVariantMap{{"2001", QVariantMap{{"1011", QVariantList{kDownListItem}}}}}}),
    [](const auto &info) { return std::string(info.param.name); });

// A download finished on a full disk: the list is not saved, and the one on disk stays byte for byte
// with every download it named (Qt 6.4's commit() had put an empty or cut file in its place, and
// the user's downloads were no longer listed). With room again the next append lands.
class QVResourceDownListFullDiskTest : public support::AppHomeFixture
{
};

TEST_F(QVResourceDownListFullDiskTest, KeepsTheListOnDisk)
{
    resource_session::signInAs(0, 2001);
    const QString path = QVResourceDownList::filePath();
    downListStore(QVariantMap{{"2001", QVariantMap{{"1011", QVariantList{kDownListOlder}}}},
                              {"3001", QVariantMap{{"1011", QVariantList{kDownListOlder}}}}},
                  path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        support::ExpectWarning warning(QStringLiteral("was not saved"));
        support::FileSizeLimit noRoom(64);
        ASSERT_TRUE(noRoom.isActive());
        EXPECT_FALSE(QVResourceDownList::appendItem(kDownListItem, "1011"));
        EXPECT_EQ(warning.count(), 1);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    EXPECT_EQ(QVResourceDownList::items("1011"), QVariantList{kDownListOlder});

    ASSERT_TRUE(QVResourceDownList::appendItem(kDownListItem, "1011"));
    EXPECT_EQ(QVResourceDownList::items("1011"), (QVariantList{kDownListOlder, kDownListItem}));
}

namespace {

// A downloaded item of a class resource list (kind 2): its file is "2_345.pdf".
const QVariantMap kDeletedItem{
    {"resourceId", 345},
    {"attachment", QVariantMap{{"attachmentSuffix", "pdf"}, {"attachmentContentType", "pdf"}}}};

// What stands at the file's place before the deletion.
enum class DeletedFile { Present, Missing, Stuck };

struct DownListDeleteCase
{
    const char *name;
    DeletedFile file;
    QVariantList entries; // the user's list under "1011" before
    bool removed;
    QVariantList after; // the user's list under "1011" after
};

void PrintTo(const DownListDeleteCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVResourceDownListDeleteTest : public support::AppHomeFixture,
                                     public ::testing::WithParamInterface<DownListDeleteCase>
{
};

} // namespace

// Deleting a download: the file goes, then every equal entry of the user's list under its key; a file
// that is already missing must not keep its entry for ever, and a file that could not be removed keeps
// it (the row still opens something). Other users' lists stay as they were.
TEST_P(QVResourceDownListDeleteTest, RemovesTheFileThenItsEntries)
{
    resource_session::signInAs(0, 2001);
    const QVariantMap otherUser{{"1011", QVariantList{kDeletedItem}}};
    downListStore(QVariantMap{{"2001", QVariantMap{{"1011", GetParam().entries}}}, {"3001", otherUser}},
                  QVResourceDownList::filePath());
    const QString path = QVResourceTool::getResourcePathWithFileName("2_345.pdf");
    if (GetParam().file == DeletedFile::Present) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pdf");
    } else if (GetParam().file == DeletedFile::Stuck) {
        // A folder with content in the file's place cannot be removed as a file.
        ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    }
    EXPECT_EQ(QVResourceDownList::deleteDownload(2, kDeletedItem, "1011"), GetParam().removed);
    EXPECT_EQ(QVResourceDownList::items("1011"), GetParam().after);
    EXPECT_EQ(QFileInfo::exists(path), GetParam().file == DeletedFile::Stuck);
    const QVariantMap root = platform::KeyedArchive::unarchiveObjectWithFile(QVResourceDownList::filePath())
                                 .value_or(QVariant())
                                 .toMap();
    EXPECT_EQ(root.value("3001").toMap(), otherUser);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QVResourceDownListDeleteTest,
    ::testing::Values(
        DownListDeleteCase{
            "FilePresent", DeletedFile::Present, {kDeletedItem, kDownListOlder}, true, {kDownListOlder}},
        DownListDeleteCase{
            "FileMissing", DeletedFile::Missing, {kDownListOlder, kDeletedItem}, true, {kDownListOlder}},
        DownListDeleteCase{"FileStuck", DeletedFile::Stuck, {kDeletedItem}, false, {kDeletedItem}},
        DownListDeleteCase{"TwoEqualEntries",
                           DeletedFile::Present,
                           {kDeletedItem, kDownListOlder, kDeletedItem},
                           true,
                           {kDownListOlder}},
        DownListDeleteCase{"NotListed", DeletedFile::Present, {kDownListOlder}, true, {kDownListOlder}}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct DownListTypeCase
{
    const char *name;
    int index; // in QVResourceTool::getFileTypeArray()
    QList<int> kept;
};

void PrintTo(const DownListTypeCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVResourceDownListTypeTest : public ::testing::TestWithParam<DownListTypeCase>
{
};

QVariantMap downListTyped(int id, const char *contentType)
{
    return {{"resourceId", id}, {"attachment", QVariantMap{{"attachmentContentType", contentType}}}};
}

} // namespace

// The downloaded files narrowed by a file type: "全部" keeps everything (an item without attachment
// too), "文档" the four document types together, in the list's order; a type matched as a part of a
// word ("pdf" in "pdfx") or the entry's name instead of its data would show here.
TEST_P(QVResourceDownListTypeTest, KeepsTheItemsOfTheType)
{
    const QVariantList items{
        downListTyped(1, "pdf"),        downListTyped(2, "image"), downListTyped(3, "doc"),
        downListTyped(4, "video"),      downListTyped(5, "pdfx"),  downListTyped(6, "xls"),
        QVariantMap{{"resourceId", 7}}, downListTyped(8, "ppt"),   downListTyped(9, "other")};
    const QVariantMap entry = QVResourceTool::getFileTypeArray().value(GetParam().index).toMap();
    QList<int> kept;
    for (const QVariant &item : QVResourceDownList::itemsOfFileType(items, GetParam().index, entry))
        kept << item.toMap().value("resourceId").toInt();
    EXPECT_EQ(kept, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, QVResourceDownListTypeTest,
                         ::testing::Values(DownListTypeCase{"All", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                           DownListTypeCase{"Documents", 1, {1, 3, 6, 8}},
                                           DownListTypeCase{"Pictures", 2, {2}},
                                           DownListTypeCase{"Videos", 3, {4}},
                                           DownListTypeCase{"Zips", 5, {}},
                                           DownListTypeCase{"Others", 7, {9}}),
                         [](const auto &info) { return std::string(info.param.name); });
