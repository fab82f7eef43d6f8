#include <gtest/gtest.h>

#include "core/class/QVSyllabusTool.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

const QString kSyllabusRoot = QStringLiteral("http://h/brell_spring/");

struct SyllabusToolPictureCase
{
    const char *scenario;
    QVariantMap record;
    QString url;
};

class SyllabusPictureTest : public ::testing::TestWithParam<SyllabusToolPictureCase>
{
};

// The page's picture carries the record's version so that a replaced picture loads anew: the update
// time, or the creation time when the update time is empty (a null the client turned into empty
// text). The photo browser's address is the same without the version.
TEST_P(SyllabusPictureTest, PictureCarriesTheRecordsVersion)
{
    const SyllabusToolPictureCase &c = GetParam();
    EXPECT_EQ(QVSyllabusTool::pictureUrl(kSyllabusRoot, 101, c.record), c.url);
    EXPECT_EQ(QVSyllabusTool::browserUrl(kSyllabusRoot, 101, c.record), c.url.section('?', 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Records, SyllabusPictureTest,
    ::testing::Values(
        SyllabusToolPictureCase{
            "updated",
            {{"id", 7101}, {"updateTime", 1757293200000.0}, {"createTime", 1756688400000.0}},
            "http://h/brell_spring/file/101/curriculum/7101.jpg?time=1757293200000"},
        SyllabusToolPictureCase{"never updated",
                                {{"id", 7102}, {"updateTime", QString()}, {"createTime", 1751331600000.0}},
                                "http://h/brell_spring/file/101/curriculum/7102.jpg?time=1751331600000"},
        SyllabusToolPictureCase{"no times at all",
                                {{"id", "7103"}},
                                "http://h/brell_spring/file/101/curriculum/7103.jpg?time="}));

// The chosen electives' columns: course, teacher, time and score, each title with its leading blank,
// and a row's texts in that order whatever kind the server sent (a score as a number, a null score as
// the empty text).
TEST(SyllabusToolTest, ChosenElectiveColumns)
{
    EXPECT_EQ(QVSyllabusTool::upperTitles(), (QStringList{" 课程名", " 任课教师", " 上课时间", " 成绩"}));
    EXPECT_EQ(QVSyllabusTool::lowerTitles(), (QStringList{" Curriculum", " Teacher", " Time", " Results"}));
    EXPECT_EQ(QVSyllabusTool::rowTexts({{"electiveName", "合唱团"},
                                        {"teacherName", "王丽"},
                                        {"electiveDate", "周三 15:30-16:30"},
                                        {"score", 95}}),
              (QStringList{"合唱团", "王丽", "周三 15:30-16:30", "95"}));
    EXPECT_EQ(QVSyllabusTool::rowTexts({{"electiveName", "足球"}, {"score", QString()}}).last(), QString());
}

} // namespace
