#include <gtest/gtest.h>

#include "core/QVCommentRule.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

struct CommentCase
{
    const char *scenario;
    QString text;
    QVCommentRule::Outcome outcome;
};

class CommentRuleTest : public ::testing::TestWithParam<CommentCase>
{
};

// The limit counts UTF-16 units: 255 are sent, 256 refused, and a character outside the basic plane
// counts twice, so 128 emoji are as long as 256 letters. A rule that counted characters, or refused
// only above 256, would send what the server cannot take.
TEST_P(CommentRuleTest, SendsOnlyOneTo255Units)
{
    const CommentCase &c = GetParam();
    const QVCommentRule::Verdict verdict = QVCommentRule::verdict(c.text);
    EXPECT_EQ(verdict.outcome, c.outcome);
    if (c.outcome == QVCommentRule::Outcome::Refused) {
        EXPECT_EQ(verdict.alertTitle, QStringLiteral("提示"));
        EXPECT_EQ(verdict.alertText, QStringLiteral("评论不能超过256个字"));
    } else {
        EXPECT_TRUE(verdict.alertText.isEmpty());
    }
}

const QString kEmoji = QStringLiteral("😀");

INSTANTIATE_TEST_SUITE_P(
    Lengths, CommentRuleTest,
    ::testing::Values(CommentCase{"empty", QString(), QVCommentRule::Outcome::Nothing},
                      CommentCase{"one letter", QStringLiteral("好"), QVCommentRule::Outcome::Send},
                      CommentCase{"255 units", QString(255, QChar(u'评')), QVCommentRule::Outcome::Send},
                      CommentCase{"256 units", QString(256, QChar(u'评')), QVCommentRule::Outcome::Refused},
                      CommentCase{"far too long", QString(1000, QChar(u'a')),
                                  QVCommentRule::Outcome::Refused},
                      CommentCase{"127 emoji and a letter", kEmoji.repeated(127) + QStringLiteral("a"),
                                  QVCommentRule::Outcome::Send},
                      CommentCase{"128 emoji", kEmoji.repeated(128), QVCommentRule::Outcome::Refused}));

// Each kind of comment words its refusal its own way; the rule shows the caller's text.
TEST(CommentRuleTextTest, RefusalCarriesTheCallersText)
{
    const QVCommentRule::Verdict verdict =
        QVCommentRule::verdict(QString(256, QChar(u'x')), QStringLiteral("微博不能超过256个字"));
    EXPECT_EQ(verdict.outcome, QVCommentRule::Outcome::Refused);
    EXPECT_EQ(verdict.alertText, QStringLiteral("微博不能超过256个字"));
}

} // namespace
