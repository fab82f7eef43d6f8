#include <gtest/gtest.h>

#include "core/QVSystemNotice.h"
#include "support/CasePrinters.h"

namespace {

struct NoticeCase
{
    const char *scenario;
    QVariant answer;
    QString stored;
    std::optional<QString> expected;
};

using scenario_cases::PrintTo;

QVariantMap systemNoticeRecord(const QVariant &id, const QVariant &available)
{
    return {{"id", id}, {"available", available}, {"description", "系统维护"}};
}

class QVSystemNoticeCases : public ::testing::TestWithParam<NoticeCase>
{
};

// One notice shows once a day: a decision that ignores the day shows it never again, one that
// ignores the id hides a new notice for the rest of the day, one that ignores "available" or the
// answer's kind shows a notice that is not in force or shows garbage.
TEST_P(QVSystemNoticeCases, DecidesWhetherToShow)
{
    const NoticeCase &c = GetParam();
    EXPECT_EQ(QVSystemNotice::keyToShow(c.answer, QDate(2026, 3, 15), c.stored), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, QVSystemNoticeCases,
    ::testing::Values(
        NoticeCase{"first time", systemNoticeRecord(12, true), "", QString("12_2026-03-15")},
        NoticeCase{"same notice same day", systemNoticeRecord(12, true), "12_2026-03-15", std::nullopt},
        NoticeCase{"same notice next day", systemNoticeRecord(12, true), "12_2026-03-14",
                   QString("12_2026-03-15")},
        NoticeCase{"new notice same day", systemNoticeRecord(13, true), "12_2026-03-15",
                   QString("13_2026-03-15")},
        NoticeCase{"id as text", systemNoticeRecord("13", true), "", QString("13_2026-03-15")},
        NoticeCase{"not in force", systemNoticeRecord(13, false), "", std::nullopt},
        NoticeCase{"availability as number", systemNoticeRecord(13, 1), "", QString("13_2026-03-15")},
        NoticeCase{"not a dictionary", QVariant(QVariantList{systemNoticeRecord(13, true)}), "",
                   std::nullopt},
        NoticeCase{"text answer", QVariant(QString("<html>")), "", std::nullopt}));

} // namespace
