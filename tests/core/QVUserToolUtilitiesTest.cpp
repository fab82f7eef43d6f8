#include <limits>
#include <optional>

#include <QColor>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/LogCapture.h"
#include "support/RecordingAppInterface.h"

namespace {

// ----- Row colours

struct ColorCase
{
    qint64 tag;
    QColor six;
    QColor four;
};

const QColor kBlue(107, 206, 247);
const QColor kOrange(255, 190, 130);
const QColor kViolet(229, 176, 229);
const QColor kRed(251, 141, 140);
const QColor kYellow(255, 242, 155);
const QColor kGreen(173, 235, 156);

class LeftCellColorTest : public ::testing::TestWithParam<ColorCase>
{
};

// The six- and four-colour lists wrap at different lengths and read the tag as unsigned; a list that
// wrapped at the wrong length, or a negative tag taken as signed, gives rows the wrong bar (or reads
// outside the list).
TEST_P(LeftCellColorTest, PicksByTagModuloListLength)
{
    const ColorCase &c = GetParam();
    EXPECT_EQ(QVUserTool::colorInLeftCellWithTag(c.tag), c.six);
    EXPECT_EQ(QVUserTool::color4InLeftCellWithTag(c.tag), c.four);
    EXPECT_EQ(QVUserTool::colorInLeftCellWithTag(c.tag).alpha(), 255);
}

INSTANTIATE_TEST_SUITE_P(Tags, LeftCellColorTest,
                         ::testing::Values(ColorCase{0, kBlue, kBlue}, ColorCase{2, kViolet, kViolet},
                                           ColorCase{4, kYellow, kBlue}, ColorCase{5, kGreen, kOrange},
                                           ColorCase{7, kOrange, kRed}, ColorCase{12, kBlue, kBlue},
                                           // 2^64 - 1 leaves 3 by 6 and by 4.
                                           ColorCase{-1, kRed, kRed}));

// ----- Phone numbers

struct TextCase
{
    const char *text;
    bool valid;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class PhoneNumberTest : public ::testing::TestWithParam<TextCase>
{
};

// The forms accepted are exactly mobile, local, area code, extension; a pattern that matched only part
// of the text (missing anchors) or took other characters would let malformed numbers through.
TEST_P(PhoneNumberTest, AcceptsOnlyTheKnownForms)
{
    EXPECT_EQ(QVUserTool::isRightPhoneNumber(QString::fromUtf8(GetParam().text)), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, PhoneNumberTest,
    ::testing::Values(TextCase{"13800138000", true}, TextCase{"1234567", true}, TextCase{"12345678", true},
                      TextCase{"010-12345678", true}, TextCase{"0532-1234567", true},
                      TextCase{"021-12345678-123", true}, TextCase{"12345678-1234", true},
                      TextCase{"+8613800138000", false}, TextCase{"138 0013 8000", false},
                      TextCase{"1380013800", false}, TextCase{"138001380001", false},
                      TextCase{"021-12345678-12345", false}, TextCase{"21-12345678", false},
                      TextCase{"13800138000\n", false}, TextCase{"", false},
                      // Full-width digits look like digits but are not what the server stores.
                      TextCase{"１３８００１３８０００", false}));

// ----- Emoji and unsupported symbols

class ValidStringTest : public ::testing::TestWithParam<TextCase>
{
};

// Names typed into forms: anything outside the ranges (emoji as surrogate pairs, accented letters)
// is refused, the keypad's circled digits pass alone, and four symbols inside the ranges are refused
// alone. A check that looked at characters instead of UTF-16 units would pass emoji.
TEST_P(ValidStringTest, RefusesEmojiAndSymbolsOutsideTheRanges)
{
    EXPECT_EQ(QVUserTool::isValidStringWithString(QString::fromUtf8(GetParam().text)), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Texts, ValidStringTest,
                         ::testing::Values(TextCase{"张小明", true}, TextCase{"Zhang Xiaoming 张", true},
                                           TextCase{"第一行\r\n第二行", true}, TextCase{"（全角）", true},
                                           TextCase{"小明😊", false}, TextCase{"José", false},
                                           TextCase{"➌", true}, TextCase{"ab➌", false}, TextCase{"〽", false},
                                           TextCase{"㊗", false},
                                           // Inside the ranges: refused only when it is the whole text.
                                           TextCase{"〽〽", true}, TextCase{"tab\there", false}));

// ----- Chinese numerals

struct NumeralCase
{
    qint64 number;
    const char *text;
};

void PrintTo(const NumeralCase &c, std::ostream *os)
{
    *os << c.number;
}

class ChineseNumeralTest : public ::testing::TestWithParam<NumeralCase>
{
};

// Zeros inside a number collapse to one 零, a zero in the 万 place gives the unit, and 10 to 19 drop
// the leading 一; grade lists show these texts, so a slip in any rule shows a wrong grade.
TEST_P(ChineseNumeralTest, WritesTheNumber)
{
    EXPECT_EQ(QVUserTool::translationArabicNum(GetParam().number), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ChineseNumeralTest,
    ::testing::Values(NumeralCase{1, "一"}, NumeralCase{9, "九"}, NumeralCase{10, "十"},
                      NumeralCase{12, "十二"}, NumeralCase{20, "二十"}, NumeralCase{101, "一百零一"},
                      NumeralCase{110, "一百一十"}, NumeralCase{1000, "一千"}, NumeralCase{1001, "一千零一"},
                      NumeralCase{10010, "一万零一十"}, NumeralCase{100000, "一十万"},
                      NumeralCase{105000, "一十万五千"}, NumeralCase{10000000, "一千万"},
                      NumeralCase{99999999, "九千九百九十九万九千九百九十九"},
                      // Outside the callers' range: defined answers instead of garbage.
                      NumeralCase{0, "零"}, NumeralCase{-12, "负十二"}, NumeralCase{100000000, "100000000"},
                      NumeralCase{std::numeric_limits<qint64>::min(), "-9223372036854775808"}));

// ----- Check code

// The code is read off the screen by the user: I and O are left out, and nothing else may appear. Over
// many draws every allowed character turns up, so a slip in the alphabet's range would show.
TEST(RandomCharNumberCodeTest, DrawsFourCharactersFromTheAlphabet)
{
    const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ0123456789");
    QSet<QChar> seen;
    for (int i = 0; i < 300; ++i) {
        const QString code = QVUserTool::randomCharNumberCode();
        ASSERT_EQ(code.size(), 4) << qPrintable(code);
        for (QChar c : code) {
            ASSERT_TRUE(alphabet.contains(c)) << qPrintable(code);
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), alphabet.size());
}

// The code guards the feedback form against robots; one written to the console would let any reader
// of the log (or a crash report carrying it) pass. It must not appear even with every one of our
// logging categories turned on, while the line saying a code was drawn stays, on a category that is
// quiet unless asked for.
struct CaptchaLogCase
{
    const char *name;
    bool askForAll; // every category of ours, and plain debug lines, turned on
    bool lineShown;
};

void PrintTo(const CaptchaLogCase &c, std::ostream *os)
{
    *os << c.name;
}

class CaptchaLogTest : public ::testing::TestWithParam<CaptchaLogCase>
{
};

TEST_P(CaptchaLogTest, TheCodeNeverReachesTheLog)
{
    std::optional<support::LogCapture> console;
    if (GetParam().askForAll)
        console.emplace(std::initializer_list<const char *>{"qindra.*", "default"});
    else
        console.emplace();
    QStringList codes;
    for (int i = 0; i < 20; ++i)
        codes << QVUserTool::randomCharNumberCode();
    const QString text = console->text();
    for (const QString &code : codes)
        ASSERT_FALSE(text.contains(code)) << "the code " << code.toStdString() << " was logged:\n"
                                          << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("随机数")), GetParam().lineShown) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Categories, CaptchaLogTest,
                         ::testing::Values(CaptchaLogCase{"Default", false, false},
                                           CaptchaLogCase{"AllOursAskedFor", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// ----- Grey image

// The grey copy is one pixel per point (a 2x picture halves), grey without alpha, with the colours'
// brightness kept; a picture under one point, or none, gives none instead of an empty bitmap.
TEST(GrayImageTest, OnePixelPerPointWithoutAlpha)
{
    QImage picture(QSize(40, 20), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(0, 0, 20, 20), Qt::black);
    }
    picture.setDevicePixelRatio(2);
    const QImage grey = QVUserTool::getGrayImage(picture);
    ASSERT_FALSE(grey.isNull());
    EXPECT_EQ(grey.size(), QSize(20, 10));
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_FALSE(grey.hasAlphaChannel());
    EXPECT_EQ(grey.devicePixelRatio(), 1.0);
    EXPECT_LT(qGray(grey.pixel(2, 5)), 10);
    EXPECT_GT(qGray(grey.pixel(17, 5)), 245);

    QImage tiny(QSize(1, 1), QImage::Format_ARGB32);
    tiny.setDevicePixelRatio(2);
    EXPECT_TRUE(QVUserTool::getGrayImage(tiny).isNull());
    EXPECT_TRUE(QVUserTool::getGrayImage(QImage()).isNull());
}

// ----- Sign-in prompt

class SignInPromptTest : public support::AppHomeFixture
{
};

// Only a signed-out user is sent to the sign-in screen (with the no-initial-data flag); a teacher,
// parent or account without a school role keeps its action. Answering true for them would block
// favourites; not asking the presenter would leave a signed-out user with nothing on screen.
TEST_F(SignInPromptTest, OpensSignInOnlyForSignedOutUser)
{
    support::RecordingAppInterface appInterface;
    const QList<bool> &asked = appInterface.loginPresentations;
    auto &store = platform::UserDefaults::standardUserDefaults();
    for (int type :
         {QVUserTool::kUserTypeTeacher, QVUserTool::kUserTypeParent, QVUserTool::kUserTypeNoSchoolRole}) {
        store.setInteger(type, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
        EXPECT_FALSE(QVUserTool::userIsNotLoginAndToLoginView()) << type;
    }
    EXPECT_TRUE(asked.isEmpty());

    store.setInteger(QVUserTool::kUserTypeSignedOut,
                     QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
    EXPECT_TRUE(QVUserTool::userIsNotLoginAndToLoginView());
    EXPECT_EQ(asked, QList<bool>{true});
}

// Before the application delegate installs its presenter the answer still stops the caller's action.
TEST_F(SignInPromptTest, AnswersTrueWithoutPresenter)
{
    platform::UserDefaults::standardUserDefaults().setInteger(
        QVUserTool::kUserTypeSignedOut, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
    EXPECT_TRUE(QVUserTool::userIsNotLoginAndToLoginView());
}

} // namespace
