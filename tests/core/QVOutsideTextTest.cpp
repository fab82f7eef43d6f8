#include <QFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "core/QVOutsideText.h"

namespace {

const QString kFsi = QString(QChar(0x2068));
const QString kPdi = QString(QChar(0x2069));

struct OutsideTextCase
{
    const char *name;
    QString text;
    QString shown;
};

void PrintTo(const OutsideTextCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVOutsideTextTest : public ::testing::TestWithParam<OutsideTextCase>
{
};

// Whether every character of `text` is drawn to the right of the one before it, as a left-to-right
// reader expects the logical order.
bool drawsInLogicalOrder(const QString &text)
{
    QTextLayout layout(text, QFont());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    for (int i = 1; i < text.size(); ++i)
        if (line.cursorToX(i + 1) < line.cursorToX(i))
            return false;
    return true;
}

// A name from outside with direction controls read otherwise than it is: "cd\u202Efdp.exe" showed as
// "cdexe.pdf" in a resource row. The controls are dropped; a name with right-to-left letters of its own
// is one isolate, so that it reorders nothing beside it; every other name shows unchanged.
TEST_P(QVOutsideTextTest, ShowsTheNameAsItReads)
{
    const OutsideTextCase &c = GetParam();
    EXPECT_EQ(QVOutsideText::isolated(c.text), c.shown);
    EXPECT_EQ(QVOutsideText::isolated(c.shown), c.shown) << "shown twice, it stays as it is";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QVOutsideTextTest,
    ::testing::Values(
        OutsideTextCase{"Plain", "成绩单.pdf", "成绩单.pdf"}, OutsideTextCase{"Empty", "", ""},
        OutsideTextCase{"RightToLeftOverride", QStringLiteral(u"cd\u202Efdp.exe"), "cdfdp.exe"},
        OutsideTextCase{"LeftToRightOverride", QStringLiteral(u"\u202Dab\u202Cc"), "abc"},
        OutsideTextCase{"Embeddings", QStringLiteral(u"\u202Aa\u202Bb\u202C"), "ab"},
        OutsideTextCase{"IsolatesOfItsOwn", QStringLiteral(u"a\u2066b\u2067c\u2068d\u2069"), "abcd"},
        OutsideTextCase{"UnclosedIsolate", QStringLiteral(u"成绩\u2067单.pdf"), "成绩单.pdf"},
        OutsideTextCase{"Marks", QStringLiteral(u"\u200Ea\u200Fb\u061Cc"), "abc"},
        OutsideTextCase{"ZeroWidthJoinerKept", QStringLiteral(u"a\u200Db"), QStringLiteral(u"a\u200Db")},
        OutsideTextCase{"Hebrew", QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD.pdf"),
                        kFsi + QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD.pdf") + kPdi},
        OutsideTextCase{"ArabicWithOverride", QStringLiteral(u"\u202E\u0645\u0644\u0641"),
                        kFsi + QStringLiteral(u"\u0645\u0644\u0641") + kPdi},
        OutsideTextCase{"Emoji", QStringLiteral(u"春游\U0001F60A.jpg"),
                        QStringLiteral(u"春游\U0001F60A.jpg")}),
    [](const auto &info) { return std::string(info.param.name); });

// The name as drawn: a reader sees "cd\u202Efdp.exe" as c, d, f, d, p, ".", e, x, e from left to right,
// not as "cdexe.pdf". The raw name shows that the check sees the reordering.
TEST(QVOutsideTextDrawingTest, DrawsAnOverriddenNameInItsLogicalOrder)
{
    const QString name = QStringLiteral(u"cd\u202Efdp.exe");
    EXPECT_FALSE(drawsInLogicalOrder(name));
    EXPECT_TRUE(drawsInLogicalOrder(QVOutsideText::isolated(name)));
    // Beside the text around it, an isolated right-to-left name keeps that text in its place.
    const QString hebrew = QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD");
    QTextLayout layout(QStringLiteral("作者 ") + QVOutsideText::isolated(hebrew) + QStringLiteral(" 12"),
                       QFont());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const int nameStart = 3;
    const int afterName = nameStart + int(QVOutsideText::isolated(hebrew).size());
    EXPECT_LT(line.cursorToX(nameStart - 1), line.cursorToX(afterName + 1))
        << "the author's label before the name";
    EXPECT_LT(line.cursorToX(afterName), line.cursorToX(afterName + 2)) << "the number after the name";
}

} // namespace
