#include <gtest/gtest.h>

#include "core/class/QVClassNoticeReadState.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using Viewer = QVClassNoticeReadState::Viewer;

const Viewer kParent{1, -1, 3001};
const Viewer kTeacher{0, 0, 2002};
const Viewer kAdministrator{0, 6, 2001};
const Viewer kAuthor{0, 0, 2003};

QVariantMap record(const QString &type, int sign, int signedAlready)
{
    return {{"id", 1},     {"type", type}, {"sign", sign}, {"signed", signedAlready}, {"createUserId", 2003},
            {"title", "t"}};
}

struct ReadCase
{
    const char *scenario;
    QVariantMap record;
    Viewer viewer;
    bool read;
};

class QVClassNoticeReadStateTest : public ::testing::TestWithParam<ReadCase>
{
};

// The read state of a row for each kind of viewer: an owed receipt marks a notice unread for parents
// and ordinary teachers, a broadcast only for parents; the administrator and the author never owe
// one; without a receipt asked, or once signed, a row is read. Swapping the broadcast exception to
// parents, or checking the author before the receipt, would flip one of these rows.
TEST_P(QVClassNoticeReadStateTest, DecidesReadForTheViewer)
{
    const ReadCase &c = GetParam();
    EXPECT_EQ(QVClassNoticeReadState::isRead(c.record, c.viewer), c.read);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QVClassNoticeReadStateTest,
    ::testing::Values(
        ReadCase{"noticeOwedByParent", record("notice", 1, 0), kParent, false},
        ReadCase{"noticeOwedByTeacher", record("notice", 1, 0), kTeacher, false},
        ReadCase{"noticeForAdministrator", record("notice", 1, 0), kAdministrator, true},
        ReadCase{"noticeForItsAuthor", record("notice", 1, 0), kAuthor, true},
        ReadCase{"broadcastOwedByParent", record("broadcast", 1, 0), kParent, false},
        ReadCase{"broadcastForTeacher", record("broadcast", 1, 0), kTeacher, true},
        ReadCase{"noReceiptAsked", record("notice", 0, 0), kParent, true},
        ReadCase{"receiptGiven", record("notice", 1, 1), kParent, true},
        ReadCase{"receiptAsTextOwed",
                 QVariantMap{{"type", "notice"}, {"sign", "1"}, {"signed", "0"}, {"createUserId", "2003"}},
                 kParent, false},
        ReadCase{"parentWithTheAuthorsNumber", record("notice", 1, 0), Viewer{1, -1, 2003}, true}),
    [](const auto &info) { return std::string(info.param.scenario); });

} // namespace
