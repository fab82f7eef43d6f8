#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "ResourceSession.h"
#include "core/resources/QVResourceTool.h"
#include "platform/foundation/AppHome.h"
#include "support/AppHomeFixture.h"

namespace {

QStringList namesOf(const QVariantList &entries)
{
    QStringList names;
    for (const QVariant &entry : entries)
        names.append(entry.toMap().value(QStringLiteral("name")).toString());
    return names;
}

struct GradeTextCase
{
    const char *text;
    QStringList names;
};

void PrintTo(const GradeTextCase &gradeCase, std::ostream *out)
{
    *out << gradeCase.text;
}

class ResourceGradeListTest : public ::testing::TestWithParam<GradeTextCase>
{
};

// The school grade text gives the kindergarten classes for 0 years and the grades up to the second
// number otherwise. "12-3" would give no grade at all if the text were read by character positions
// instead of split at the dash.
TEST_P(ResourceGradeListTest, GradeTextGivesItsGrades)
{
    EXPECT_EQ(namesOf(QVResourceTool::schoolGradeDataForText(QString::fromUtf8(GetParam().text))),
              GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ResourceGradeListTest,
    ::testing::Values(GradeTextCase{"0-3", {"小班", "中班", "大班"}}, GradeTextCase{"6-1", {"一年级"}},
                      GradeTextCase{"6-0", {}}, GradeTextCase{"3-3", {"一年级", "二年级", "三年级"}},
                      GradeTextCase{"12-3", {"一年级", "二年级", "三年级"}},
                      GradeTextCase{"6-12",
                                    {"一年级", "二年级", "三年级", "四年级", "五年级", "六年级", "七年级",
                                     "八年级", "九年级", "十年级", "十一年级", "十二年级"}}));

// Each menu item carries its title, its filter kind and its entries behind "全部"; the caller's
// lists stay as they were, and an empty list still gives "全部".
TEST(ResourceMenuBuilderTest, ItemsCarryTitleKindAndEntriesBehindAll)
{
    const QVariantList grades{QVariantMap{{"name", "一年级"}}};
    const QVariantList tags;
    const QVariantList items =
        QVResourceTool::getMenuDataSourceWithTitles({"年级", "类型"}, {0, 2}, {grades, tags});
    ASSERT_EQ(items.size(), 2);
    const QVariantMap first = items.at(0).toMap();
    EXPECT_EQ(first.value("name").toString(), QStringLiteral("年级"));
    EXPECT_EQ(first.value("type").toInt(), 0);
    EXPECT_EQ(namesOf(first.value("data").toList()), QStringList({"全部", "一年级"}));
    EXPECT_EQ(items.at(1).toMap().value("type").toInt(), 2);
    EXPECT_EQ(namesOf(items.at(1).toMap().value("data").toList()), QStringList({"全部"}));
    EXPECT_EQ(grades.size(), 1);

    const QVariantList types = QVResourceTool::getFileTypeArray();
    ASSERT_EQ(types.size(), 8);
    EXPECT_EQ(types.at(1).toMap().value("data").toString(), QStringLiteral("doc,xls,ppt,pdf"));
    EXPECT_EQ(QVResourceTool::getHighQualityGradeData().at(4).toMap().value("data").toList().size(), 9);
    EXPECT_EQ(QVResourceTool::getHighQualityCourseData().size(), 15);
}

struct LevelGradeCase
{
    int levelRow;
    int gradeIndex;
    const char *name;
    const char *data;
};

void PrintTo(const LevelGradeCase &levelCase, std::ostream *out)
{
    *out << "row " << levelCase.levelRow << " grade " << levelCase.gradeIndex;
}

class ResourceLevelCodeTest : public ::testing::TestWithParam<LevelGradeCase>
{
};

// Over the level table with "全部" first the codes run 0, 1, 3, 4, …: there is no code 2, and the
// server gets the code as given.
TEST_P(ResourceLevelCodeTest, GradeOfALevelReportsCodeAndGrade)
{
    const QVariantList levels =
        QVResourceTool::getDrawerDataSourceWithData(QVResourceTool::getHighQualityGradeData());
    const std::optional<QVariantMap> entry =
        QVResourceTool::levelGradeEntry(levels, GetParam().levelRow, GetParam().gradeIndex);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->value("name").toString(), QString::fromUtf8(GetParam().name));
    EXPECT_EQ(entry->value("data").toString(), QString::fromLatin1(GetParam().data));
}

INSTANTIATE_TEST_SUITE_P(Levels, ResourceLevelCodeTest,
                         ::testing::Values(LevelGradeCase{1, 2, "幼儿园/大", "0,3"},
                                           LevelGradeCase{2, 2, "小学/三", "1,3"},
                                           LevelGradeCase{3, 2, "初中/三", "3,3"},
                                           LevelGradeCase{4, 0, "高中/一", "4,1"},
                                           LevelGradeCase{6, 8, "一贯制/九", "6,9"}));

// The "全部" row reports no entry.
TEST(ResourceLevelAllTest, AllRowReportsNothing)
{
    const QVariantList levels =
        QVResourceTool::getDrawerDataSourceWithData(QVResourceTool::getHighQualityGradeData());
    EXPECT_FALSE(QVResourceTool::levelGradeEntry(levels, 0, 0).has_value());
}

struct SizeTextCase
{
    double bytes;
    const char *text;
};

void PrintTo(const SizeTextCase &sizeCase, std::ostream *out)
{
    *out << qint64(sizeCase.bytes);
}

class ResourceSizeTextTest : public ::testing::TestWithParam<SizeTextCase>
{
};

// Each threshold is strictly greater: exactly 2^20 bytes still reads in KB, exactly 2^30 in MB.
TEST_P(ResourceSizeTextTest, BytesReadInTheirUnit)
{
    EXPECT_EQ(QVResourceTool::calculateFileSize(GetParam().bytes), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResourceSizeTextTest,
                         ::testing::Values(SizeTextCase{0, "0.0KB"}, SizeTextCase{512, "0.5KB"},
                                           SizeTextCase{1048576, "1024.0KB"}, SizeTextCase{1572864, "1.5MB"},
                                           SizeTextCase{1073741824, "1024.0MB"},
                                           SizeTextCase{3221225472, "3.0GB"}));

struct RowStateCase
{
    double progress;
    QVResourceTool::RowState state;
};

void PrintTo(const RowStateCase &stateCase, std::ostream *out)
{
    *out << stateCase.progress;
}

class ResourceRowStateTest : public ::testing::TestWithParam<RowStateCase>
{
};

// -1 is the one paused value; any other negative value reads as a running download.
TEST_P(ResourceRowStateTest, ProgressValueGivesState)
{
    EXPECT_EQ(QVResourceTool::rowStateForProgress(GetParam().progress), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(Values, ResourceRowStateTest,
                         ::testing::Values(RowStateCase{0, QVResourceTool::NotDownloaded},
                                           RowStateCase{0.5, QVResourceTool::Downloading},
                                           RowStateCase{-0.5, QVResourceTool::Downloading},
                                           RowStateCase{-1, QVResourceTool::Paused},
                                           RowStateCase{1, QVResourceTool::Downloaded},
                                           RowStateCase{1.5, QVResourceTool::Downloaded}));

class ResourcePinnedOrderTest : public support::AppHomeFixture
{
};

// The manual clock stands on 2026-03-15. Pinned items come first, each group in answer order; an
// item is no longer pinned on its end day, not yet before its start day, never without an end, and a
// day with a time on today reads as later.
TEST_F(ResourcePinnedOrderTest, PinnedFirstInAnswerOrder)
{
    const auto item = [](int id, const QVariant &start, const QVariant &end) {
        QVariantMap map{{"resourceId", id}};
        if (start.isValid())
            map.insert("topStart", start);
        if (end.isValid())
            map.insert("topEnd", end);
        return QVariant(map);
    };
    const QVariantList answer{
        item(1, {}, {}),
        item(2, "2026-03-14", "2026-03-16"),       // pinned
        item(3, "2026-03-10", "2026-03-15"),       // ends today
        item(4, "2026-03-16", "2026-03-20"),       // starts tomorrow
        item(5, {}, "2026-04-01"),                 // no start: counts as started
        item(6, "2026-03-15", "2026-03-15 08:00"), // starts today, end with a time on today
        item(7, "2026-03-01", {}),                 // no end
    };
    QList<int> order;
    for (const QVariant &entry : QVResourceTool::dealTopDataWithResourceData(answer))
        order.append(entry.toMap().value("resourceId").toInt());
    EXPECT_EQ(order, QList<int>({2, 5, 6, 1, 3, 4, 7}));
    EXPECT_TRUE(QVResourceTool::dealTopDataWithResourceData({}).isEmpty());
}

class ResourceFolderTest : public support::AppHomeFixture
{
};

// The folders follow the signed-in user and exist after the call; the file itself is not made.
TEST_F(ResourceFolderTest, FoldersArePerUserAndMade)
{
    resource_session::signInAs(1, 7);
    const QString path = QVResourceTool::getResourcePathWithFileName("a.pdf");
    EXPECT_EQ(path, platform::AppHome::documentsPath() + "/Download/Folder_7/a.pdf");
    EXPECT_TRUE(QFileInfo(path).dir().exists());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(QVResourceTool::getResourceTempPathWithFileName("a.pdf"),
              platform::AppHome::tmpPath() + "/Download/tempFolder_7/a.pdf");

    resource_session::signInAs(1, 8);
    EXPECT_EQ(QVResourceTool::getResourcePathWithFileName("a.pdf"),
              platform::AppHome::documentsPath() + "/Download/Folder_8/a.pdf");
}

} // namespace
