#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "ResourceSession.h"
#include "core/resources/QVResourceDownList.h"
#include "platform/foundation/KeyedArchive.h"
#include "support/AppHomeFixture.h"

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

const QVariantMap kDownListItem{{"resourceId", 345},
                                {"attachment", QVariantMap{{"attachmentSuffix", "pdf"}}}};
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
