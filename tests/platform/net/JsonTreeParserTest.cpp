/*
 * Feeds JSON texts to JsonTreeParser and compares its verdicts and trees with QJsonDocument
 * followed by a plain recursive walk. The tables of named cases go through one parameterised test,
 * which checks the stated verdict and then calls agreesWithReference. That helper parses the text
 * both ways under both null rules and passes the two trees to sameTree, which stops at the first
 * difference and names its path. The tests after the tables check chosen values directly, try cut
 * and very deep input, and finally run a seeded corpus, whole and damaged, through the same
 * comparison.
 */
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QVariant>

#include "platform/net/JsonTreeParser.h"

using platform::JsonTreeParser;
using MemberNulls = JsonTreeParser::MemberNulls;

namespace {

// The two-pass path the parser stands in for: QJsonDocument, then a walk of the tree that turns
// member nulls into empty texts. Every tree the parser builds is held against this one.
QVariant referenceValue(const QJsonValue &value, bool isMember, MemberNulls nulls)
{
    // isMember tells whether the value sits under a key. It matters only to a null, so each
    // recursive call states it afresh: true from an object, false from an array.
    switch (value.type()) {
    case QJsonValue::Null:
        // The text is built from "" because a default QString would be null, and sameTree tells
        // null from empty. The other branch holds a typed nullptr, which is not the same as an
        // invalid QVariant.
        return isMember && nulls == MemberNulls::AsEmptyText ? QVariant(QString(QLatin1String("")))
                                                             : QVariant::fromValue(nullptr);
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        QVariantMap map;
        // QVariantMap sorts by key, so the order of members in the document has no effect on the
        // comparison.
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            map.insert(it.key(), referenceValue(it.value(), true, nulls));
        return map;
    }
    case QJsonValue::Array: {
        // referenceValue returns a QVariant, so a nested list is appended as one element instead
        // of being spliced into this one.
        QVariantList list;
        for (const QJsonValue &element : value.toArray())
            list.append(referenceValue(element, false, nulls));
        return list;
    }
    default:
        // Booleans, numbers and strings come here. Qt picks the number type, so this line sets
        // which numbers the parser must give as qlonglong and which as double.
        return value.toVariant();
    }
}

std::optional<QVariant> reference(const QByteArray &json, MemberNulls nulls)
{
    // fromJson reports failure through this object, so it is checked before the document is looked
    // at.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    // The top value is under no key, hence false. Members inside it get true from the walk.
    if (document.isObject())
        return referenceValue(document.object(), false, nulls);
    if (document.isArray())
        return referenceValue(document.array(), false, nulls);
    // Text that parses without error but has neither an object nor an array on top counts as
    // refused.
    return std::nullopt;
}

// Equal in kind as well as value: QVariant's own == takes 1 for 1.0 and a null text for "", which
// would hide a number read as the wrong type or -0.0 read as 0.
testing::AssertionResult sameTree(const QVariant &actual, const QVariant &expected, const std::string &at)
{
    // The type check comes first so that the branches below can convert both sides the same way. A
    // qlonglong 1 against a double 1.0 ends here.
    if (actual.typeId() != expected.typeId())
        return testing::AssertionFailure()
               << "at " << at << ": type " << actual.typeName() << " instead of " << expected.typeName();
    switch (expected.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap a = actual.toMap();
        const QVariantMap e = expected.toMap();
        // Comparing the key lists first catches extra keys in the actual map, which the loop over
        // the expected one would miss. It also means a.value() below finds every key it is asked
        // for.
        if (a.keys() != e.keys())
            return testing::AssertionFailure() << "at " << at << ": keys " << a.keys().join(',').toStdString()
                                               << " instead of " << e.keys().join(',').toStdString();
        for (auto it = e.constBegin(); it != e.constEnd(); ++it) {
            // The path grows with each level, so a difference in the second element under key "l"
            // is reported at "top.l[1]".
            const auto inner = sameTree(a.value(it.key()), it.value(), at + "." + it.key().toStdString());
            if (!inner)
                return inner;
        }
        return testing::AssertionSuccess();
    }
    case QMetaType::QVariantList: {
        const QVariantList a = actual.toList();
        const QVariantList e = expected.toList();
        // Equal sizes make the indexing of both lists below valid.
        if (a.size() != e.size())
            return testing::AssertionFailure()
                   << "at " << at << ": " << a.size() << " elements instead of " << e.size();
        for (qsizetype i = 0; i < e.size(); ++i) {
            const auto inner = sameTree(a[i], e[i], at + "[" + std::to_string(i) + "]");
            if (!inner)
                return inner;
        }
        return testing::AssertionSuccess();
    }
    case QMetaType::QString:
        // QString's == takes a null text and an empty one as equal, so isNull is compared
        // separately.
        if (actual.toString() != expected.toString() ||
            actual.toString().isNull() != expected.toString().isNull())
            return testing::AssertionFailure()
                   << "at " << at << ": \"" << actual.toString().toStdString() << "\" instead of \""
                   << expected.toString().toStdString() << "\"";
        return testing::AssertionSuccess();
    case QMetaType::Double: {
        const double a = actual.toDouble();
        const double e = expected.toDouble();
        // Comparing bytes separates -0.0 from 0.0, which == calls equal, and allows no rounding
        // difference.
        if (std::memcmp(&a, &e, sizeof a) != 0)
            return testing::AssertionFailure() << "at " << at << ": " << a << " instead of " << e;
        return testing::AssertionSuccess();
    }
    // The types already match and nullptr has a single value, so nothing is left to compare.
    case QMetaType::Nullptr:
        return testing::AssertionSuccess();
    // Whole numbers and booleans end up here. With the types known to be equal, QVariant's own
    // comparison does no conversion between kinds.
    default:
        if (actual != expected)
            return testing::AssertionFailure() << "at " << at << ": " << actual.toString().toStdString()
                                               << " instead of " << expected.toString().toStdString();
        return testing::AssertionSuccess();
    }
}

// The parser's answer for `json` under both null rules, held against the reference path.
testing::AssertionResult agreesWithReference(const QByteArray &json)
{
    // Both rules run on each text, so a null handled rightly under one and wrongly under the other
    // still fails.
    for (const MemberNulls nulls : {MemberNulls::AsEmptyText, MemberNulls::Keep}) {
        const std::optional<QVariant> actual = JsonTreeParser::parse(json, nulls);
        const std::optional<QVariant> expected = reference(json, nulls);
        // The verdicts are compared before either tree is touched. When both sides refuse, this
        // round passes; when both accept, both optionals hold a value and can be dereferenced
        // below.
        if (actual.has_value() != expected.has_value())
            return testing::AssertionFailure() << (actual ? "accepted" : "rejected") << " what QJsonDocument "
                                               << (expected ? "accepts" : "rejects");
        if (actual) {
            const auto same = sameTree(*actual, *expected, "top");
            if (!same)
                return same;
        }
    }
    return testing::AssertionSuccess();
}

struct DocumentCase
{
    const char *name;
    // A QByteArray carries its length, so a case can hold a NUL byte. TrailingNul passes the
    // length 3 for that reason, since a plain literal would be cut at the NUL.
    QByteArray json;
    bool accepted;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DocumentCase. A failing case then prints its name, not the raw bytes of the struct.
void PrintTo(const DocumentCase &c, std::ostream *os)
{
    *os << c.name;
}

class JsonTreeParserDocumentTest : public ::testing::TestWithParam<DocumentCase>
{
};

// Repeats the opening and closing text around one inner value: nested(2, "[", "]") gives [[1]].
// When inner is itself a container it adds one level more than depth.
QByteArray nested(int depth, const char *open, const char *close, const char *inner = "1")
{
    return QByteArray(open).repeated(depth) + inner + QByteArray(close).repeated(depth);
}
} // namespace

// Each document is taken or refused exactly as QJsonDocument does, and gives the same tree: the
// rules callers rely on (which nulls become "", which numbers are whole, how escapes read, what
// counts as broken) are those of the two-pass path it replaced. A case names its verdict too, so
// a change of Qt's rules shows here instead of slipping through.
TEST_P(JsonTreeParserDocumentTest, AgreesWithQJsonDocument)
{
    const DocumentCase &c = GetParam();
    // The two checks fail in different ways. If only Qt's verdict on a text changes, this line
    // still passes and the next fails; if only the parser's changes, both fail.
    EXPECT_EQ(JsonTreeParser::parse(c.json).has_value(), c.accepted);
    EXPECT_TRUE(agreesWithReference(c.json));
}

// The last argument turns each case name into part of the test name. GoogleTest needs those to be
// unique within a suite and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Structure, JsonTreeParserDocumentTest,
    ::testing::Values(
        DocumentCase{"EmptyObject", "{}", true}, DocumentCase{"EmptyArray", " [ ] ", true},
        DocumentCase{"AllWhitespaceKinds", "\t\r\n {\n\t\"a\" :\r [ 1 ,\t2 ] } \n", true},
        DocumentCase{"FormFeedIsNoSpace", "{\f}", false},
        DocumentCase{"ByteOrderMark", "\xEF\xBB\xBF{}", true},
        DocumentCase{"DuplicateKeysLastWins", R"({"a":1,"b":2,"a":null})", true},
        DocumentCase{"EmptyKey", R"({"":1})", true},
        DocumentCase{"UnsortedKeys", R"({"z":1,"a":{"y":2,"b":3},"m":4})", true},
        DocumentCase{"BareTrue", "true", false}, DocumentCase{"BareNumber", "1", false},
        DocumentCase{"BareString", R"("a")", false}, DocumentCase{"Empty", "", false},
        DocumentCase{"OnlySpace", "  ", false}, DocumentCase{"TrailingGarbage", "{}x", false},
        DocumentCase{"TrailingDocument", "{}{}", false},
        DocumentCase{"TrailingNul", QByteArray("[]\0", 3), false},
        DocumentCase{"TrailingComma", "[1,]", false},
        DocumentCase{"TrailingMemberComma", R"({"a":1,})", false}, DocumentCase{"LoneComma", "{,}", false},
        DocumentCase{"MissingColon", R"({"a" 1})", false}, DocumentCase{"MissingComma", "[1 2]", false},
        DocumentCase{"UnquotedKey", "{a:1}", false}, DocumentCase{"MissingValue", R"({"a":})", false},
        DocumentCase{"CutLiteral", "[nul]", false}, DocumentCase{"LongLiteral", "[nulll]", false},
        DocumentCase{"CapitalLiteral", "[True]", false}, DocumentCase{"Literals", "[true,false,null]", true},
        DocumentCase{"MismatchedClose", "[}", false}, DocumentCase{"Unclosed", R"({"a":[1,2])", false}),
    [](const auto &info) { return std::string(info.param.name); });

// NullTextInStrings puts :null inside string values, which a plain search of the bytes would
// mistake for a member's null. EveryDepth mixes nulls under keys with nulls in lists, so the two
// null rules give different trees for it.
INSTANTIATE_TEST_SUITE_P(
    Nulls, JsonTreeParserDocumentTest,
    ::testing::Values(
        DocumentCase{"EveryDepth",
                     R"({"a":null,"l":[null,{"b":null,"c":[null,[null]]}],"o":{"d":{"e":null,"f":[]}}})",
                     true},
        DocumentCase{"TopLevelListOfNulls", "[null,null]", true},
        DocumentCase{"NullTextInStrings", R"({"a":":null","b":"null","c":"{\"d\":null}","e":[":null"]})",
                     true},
        DocumentCase{"NullAsKey", R"({"null":null})", true}),
    [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Strings, JsonTreeParserDocumentTest,
    ::testing::Values(
        DocumentCase{"Escapes", R"(["\"\\\/\b\f\n\r\t"])", true},
        DocumentCase{"UnknownEscapeStandsForItself", R"(["\x\'\a"])", true},
        DocumentCase{"UnicodeEscapes", R"(["\u0041\u00e9\u4E2D\uFFFF"])", true},
        DocumentCase{"EscapedNul", R"({"a\u0000b":"\u0000"})", true},
        DocumentCase{"EscapedSurrogatePair", R"(["\ud83d\ude00"])", true},
        DocumentCase{"LoneEscapedSurrogates", R"(["\ud800","\udc00x","\ude00\ud83d"])", true},
        DocumentCase{"ShortUnicodeEscape", R"(["\u12"])", false},
        DocumentCase{"BadHexInEscape", R"(["\u12g4"])", false},
        DocumentCase{"EscapeCutByEnd", "[\"\\", false}, DocumentCase{"EscapedQuoteAtEnd", R"(["a\"])", false},
        DocumentCase{"EscapedNonAsciiByte", "[\"\\\xC3\"]", true},
        DocumentCase{"Utf8TwoThreeFour", "[\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\"]", true},
        DocumentCase{"Utf8InKey", "{\"\xE7\x8F\xAD\xE7\xBA\xA7\":1}", true},
        DocumentCase{"Utf8Limits", "[\"\xC2\x80\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\"]",
                     true},
        DocumentCase{"Noncharacters", "[\"\xEF\xB7\x90\xEF\xBF\xBE\"]", true},
        DocumentCase{"Utf8ByteOrderMarkInString", "[\"\xEF\xBB\xBF\"]", true},
        DocumentCase{"Utf8ByteOrderMarksAroundText",
                     "{\"\xEF\xBB\xBFk\":\"\xEF\xBB\xBF\xE4\xB8\xAD\xEF\xBB\xBF\"}", true},
        DocumentCase{"Utf8ByteOrderMarkBeforeEscape", "[\"\xEF\xBB\xBF\\n\",\"a\xEF\xBB\xBF\"]", true},
        DocumentCase{"RawControlCharacters", "[\"a\tb\nc\x01\"]", true},
        DocumentCase{"StrayContinuation", "[\"\x80\"]", false},
        DocumentCase{"InvalidByteInKey", "{\"\xFF\":1}", false},
        DocumentCase{"Overlong", "[\"\xC0\x80\"]", false},
        DocumentCase{"OverlongThree", "[\"\xE0\x80\xAF\"]", false},
        DocumentCase{"OverlongFour", "[\"\xF0\x80\x80\xAF\"]", false},
        DocumentCase{"EncodedSurrogate", "[\"\xED\xA0\x80\"]", false},
        DocumentCase{"PastUnicode", "[\"\xF4\x90\x80\x80\"]", false},
        DocumentCase{"FiveByteLead", "[\"\xF8\x88\x80\x80\x80\"]", false},
        DocumentCase{"CutSequence", "[\"\xE4\xB8\"]", false},
        DocumentCase{"CutSequenceBeforeAscii", "[\"\xE4\xB8x\"]", false},
        DocumentCase{"InvalidAfterEscape", "[\"\\n\xFF\"]", false},
        DocumentCase{"Unterminated", R"(["abc)", false}),
    [](const auto &info) { return std::string(info.param.name); });

// The verdicts follow QJsonDocument, not the JSON grammar, so [1.], [.5] and [-.5] are accepted. A
// whole number too large for qint64 is still accepted, but 1e309, beyond the largest double of
// about 1.8e308, and 1e-400, too small for one, refuse the whole document. 9.2e18 and 9.3e18 lie
// on either side of the qint64 limit, about 9.223e18.
INSTANTIATE_TEST_SUITE_P(
    Numbers, JsonTreeParserDocumentTest,
    ::testing::Values(
        DocumentCase{"Small", "[0,-0,1,-1,42,123456789012345678]", true},
        DocumentCase{"Int64Bounds", "[9223372036854775807,-9223372036854775808]", true},
        DocumentCase{"PastInt64", "[9223372036854775808,-9223372036854775809,18446744073709551616]", true},
        DocumentCase{"NineteenDigits", "[1000000000000000000,-999999999999999999]", true},
        DocumentCase{"LongDigitRuns", "[123456789012345678901234567890,0.000000000000000000000001]", true},
        DocumentCase{"Fractions", "[1.5,-0.25,3.141592653589793,1.0,2.000,-0.0]", true},
        DocumentCase{"Exponents", "[1e2,1E2,1e+2,1e-2,-1.5e3,2.5E-3,1e308,4.9e-324,1e18,9.2e18,9.3e18]",
                     true},
        DocumentCase{"ExponentOverflow", "[1e309]", false},
        DocumentCase{"NegativeExponentOverflow", "[-1e309]", false},
        DocumentCase{"Underflow", "[1e-400]", false}, DocumentCase{"EmptyExponent", "[1e]", false},
        DocumentCase{"TrailingPoint", "[1.]", true}, DocumentCase{"LeadingPointAfterMinus", "[-.5]", true},
        DocumentCase{"LeadingPoint", "[.5]", true}, DocumentCase{"LoneMinus", "[-]", false},
        DocumentCase{"PlusSign", "[+1]", false}, DocumentCase{"LeadingZero", "[01]", false},
        DocumentCase{"Hex", "[0x10]", false}, DocumentCase{"Infinity", "[Infinity]", false},
        DocumentCase{"NotANumber", "[NaN]", false},
        DocumentCase{"NumberMember", R"({"n":-12,"d":0.5})", true}),
    [](const auto &info) { return std::string(info.param.name); });

// The limit counts containers. The object cases end in {}, which is a level itself, so kMaxDepth -
// 1 wrappers reach the limit exactly. Each mixed repeat opens two containers, so kMaxDepth / 2
// repeats reach it only while kMaxDepth is even; with an odd value MixedPastTheLimit would no
// longer go past. The limit must also match Qt's own, as both sides are compared.
INSTANTIATE_TEST_SUITE_P(
    Nesting, JsonTreeParserDocumentTest,
    ::testing::Values(
        DocumentCase{"ArraysAtTheLimit", nested(JsonTreeParser::kMaxDepth, "[", "]"), true},
        DocumentCase{"ArraysPastTheLimit", nested(JsonTreeParser::kMaxDepth + 1, "[", "]"), false},
        DocumentCase{"ObjectsAtTheLimit", nested(JsonTreeParser::kMaxDepth - 1, "{\"a\":", "}", "{}"), true},
        DocumentCase{"ObjectsPastTheLimit", nested(JsonTreeParser::kMaxDepth, "{\"a\":", "}", "{}"), false},
        DocumentCase{"MixedAtTheLimit", nested(JsonTreeParser::kMaxDepth / 2, "[{\"a\":", "}]", "null"),
                     true},
        DocumentCase{"MixedPastTheLimit",
                     "[" + nested(JsonTreeParser::kMaxDepth / 2, "{\"a\":[", "]}", "null") + "]", false}),
    [](const auto &info) { return std::string(info.param.name); });

// The null rule, spelled out rather than only compared: a member's null reads as an empty text at
// any depth, a list element's null stays null, and text that merely looks like null is left alone.
TEST(JsonTreeParserTest, MemberNullsBecomeEmptyTextAtEveryDepth)
{
    const std::optional<QVariant> tree = JsonTreeParser::parse(
        R"({"a":null,"l":[null,{"b":null,"c":[null]}],"o":{"d":{"e":null}},"s":"x:null"})",
        MemberNulls::AsEmptyText);
    ASSERT_TRUE(tree.has_value());
    const QVariantMap top = tree->toMap();
    const QVariantList list = top.value("l").toList();
    // Stops the test here if the list is short, since list[1] below would then be out of range.
    ASSERT_EQ(list.size(), 2);
    const QVariantMap inList = list[1].toMap();
    for (const QVariant &member :
         {top.value("a"), inList.value("b"), top.value("o").toMap().value("d").toMap().value("e")}) {
        // The type check carries the weight: a missing key gives an invalid QVariant, whose text
        // is empty too.
        EXPECT_EQ(member.typeId(), QMetaType::QString);
        EXPECT_TRUE(member.toString().isEmpty());
    }
    EXPECT_EQ(list[0].typeId(), QMetaType::Nullptr);
    // value(0) on an empty list gives an invalid QVariant, so a lost element fails this check
    // without an index out of range.
    EXPECT_EQ(inList.value("c").toList().value(0).typeId(), QMetaType::Nullptr);
    EXPECT_EQ(top.value("s").toString(), QStringLiteral("x:null"));

    const std::optional<QVariant> kept = JsonTreeParser::parse(R"({"a":null})", MemberNulls::Keep);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->toMap().value("a").typeId(), QMetaType::Nullptr);
}

// Numbers at the edges keep their kind and every bit: a whole number that fits is a qlonglong (so an
// id compares as an integer), anything else a double, and -0.0 stays negative where it is a double.
TEST(JsonTreeParserTest, NumbersKeepKindAndValue)
{
    const std::optional<QVariant> tree = JsonTreeParser::parse(
        "[9223372036854775807,-9223372036854775808,9223372036854775808,1.5,1e2,-0,1773540000000]");
    ASSERT_TRUE(tree.has_value());
    const QVariantList n = tree->toList();
    ASSERT_EQ(n.size(), 7);
    EXPECT_EQ(n[0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(n[0].toLongLong(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(n[1].toLongLong(), std::numeric_limits<qint64>::min());
    // One past the qint64 maximum turns into a double. The value is 2^63, which a double holds
    // exactly, so the equality below needs no tolerance.
    EXPECT_EQ(n[2].typeId(), QMetaType::Double);
    EXPECT_EQ(n[2].toDouble(), 9223372036854775808.0);
    EXPECT_EQ(n[3].toDouble(), 1.5);
    // The exponent form does not decide the type: 1e2 is whole and in range, so it is a qlonglong
    // of 100.
    EXPECT_EQ(n[4].typeId(), QMetaType::LongLong);
    EXPECT_EQ(n[4].toLongLong(), 100);
    // Written without a fraction, -0 is a whole number and takes the integer type, which has no
    // negative zero.
    EXPECT_EQ(n[5].typeId(), QMetaType::LongLong);
    // Too large for 32 bits, so narrowing to int on the way would show here.
    EXPECT_EQ(n[6].toLongLong(), 1773540000000LL);
}

// Every cut of a realistic answer is refused, never read as a shorter tree (a list cut inside its
// last row would otherwise arrive as a page with fewer rows).
TEST(JsonTreeParserTest, EveryTruncationIsRefused)
{
    // The json delimiter is needed because the title contains )" and would end a plain raw literal
    // early. The two adjacent literals join into one text.
    const QByteArray answer =
        R"json({"code":0,"msg":"成功","data":{"list":[{"id":1,"title":"第1次\n(\"读\")",)json"
        R"json("teacher":null,"score":-0.5,"tags":["a",null],"done":true}],"total":1}})json";
    // Without this check a mistake in the text itself would make every refusal below pass for the
    // wrong reason.
    ASSERT_TRUE(JsonTreeParser::parse(answer).has_value());
    // The sizes run from 0, the empty text, to one byte short of the whole. The outermost brace
    // closes on the last byte, so each cut lacks at least that, and some cuts fall inside an
    // escape or a multi-byte character.
    for (qsizetype size = 0; size < answer.size(); ++size)
        EXPECT_FALSE(JsonTreeParser::parse(answer.first(size)).has_value()) << "cut at " << size;
}

// Hostile nesting far past the limit is refused cleanly, without running out of stack, whether it
// opens arrays, objects or both, or closes early.
TEST(JsonTreeParserTest, DeepNestingFailsCleanly)
{
    constexpr int kDepth = 1'000'000;
    EXPECT_FALSE(JsonTreeParser::parse(QByteArray(kDepth, '[')).has_value());
    // This text is balanced, so being unclosed cannot be what refuses it; the same holds for the
    // mixed one at the end, which nests 500,000 containers.
    EXPECT_FALSE(JsonTreeParser::parse(nested(kDepth, "[", "]")).has_value());
    EXPECT_FALSE(JsonTreeParser::parse(QByteArray("{\"a\":").repeated(kDepth)).has_value());
    EXPECT_FALSE(JsonTreeParser::parse(nested(kDepth / 4, "[{\"\":", "}]", "null")).has_value());
}

namespace {
// A deterministic generator of documents in the shape of the server's answers: objects with
// repeated keys, lists of rows, CJK and escaped text, numbers of every kind, nulls anywhere.
class AnswerGenerator
{
public:
    // The seed fixes the sequence for a given standard library. The output of mt19937 is laid down
    // by the standard, but that of uniform_int_distribution is not, so another library may
    // generate other documents.
    explicit AnswerGenerator(unsigned seed) : m_random(seed) {}

    // The top is an object or an array because a bare value is refused, and the test expects each
    // generated document to be accepted.
    QByteArray document() { return pick(2) ? object(0) : array(0); }

private:
    // Gives 0 to count - 1, so count must be at least 1. Each call advances the shared generator,
    // so adding or removing one changes the documents that follow.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    QByteArray value(int depth)
    {
        // Beyond depth 4 the choice shrinks to 0 to 5, which leaves out the object and array
        // branches and ends the recursion. The top container has depth 0 and a value at depth 4
        // can still open one at depth 5, so at most six containers nest.
        switch (pick(depth > 4 ? 6 : 8)) {
        case 0:
            return "null";
        case 1:
            return pick(2) ? "true" : "false";
        case 2: {
            static const char *const kNumbers[] = {"0",
                                                   "-0",
                                                   "7",
                                                   "-42",
                                                   "1773540000000",
                                                   "9223372036854775807",
                                                   "-9223372036854775808",
                                                   "9223372036854775808",
                                                   "1.5",
                                                   "-0.0",
                                                   "2.0",
                                                   "1e3",
                                                   "6.02E23",
                                                   "-1.25e-5",
                                                   "0.1"};
            return kNumbers[pick(std::size(kNumbers))];
        }
        // Three of the choices lead to strings, giving them 3 in 8 of the values, or 3 in 6 at the
        // deepest level.
        case 3:
        case 4:
        case 5:
            return string();
        case 6:
            return object(depth + 1);
        default:
            return array(depth + 1);
        }
    }

    QByteArray string()
    {
        // The pieces are JSON source, not decoded text: "\\n" writes a backslash and an n, while
        // "\t" writes a raw tab. Each must be complete in itself, because they are joined in any
        // order; half an escape or a bare quote would break the document.
        static const char *const kPieces[] = {"a",
                                              "title",
                                              " ",
                                              ":null",
                                              "null",
                                              "\\\"",
                                              "\\\\",
                                              "\\n",
                                              "\\u4e2d",
                                              "\\ud83d\\ude00",
                                              "\\/",
                                              "作业",
                                              "王老师",
                                              "😀",
                                              "é",
                                              "\t",
                                              "{\\\"x\\\":null}"};
        QByteArray text = "\"";
        for (int i = pick(5); i > 0; --i)
            text += kPieces[pick(std::size(kPieces))];
        return text + "\"";
    }

    QByteArray object(int depth)
    {
        // The short list makes repeated keys likely: up to five members draw from twelve names.
        // That exercises the rule that the last of equal keys wins.
        static const char *const kKeys[] = {"id",   "title", "content", "createTime", "teacherName", "list",
                                            "data", "msg",   "code",    "名称",       "a\\u0062",    ""};
        QByteArray text = "{";
        // i counts down to 1, and a comma follows only while i is above 1. With three members the
        // commas come after i = 3 and i = 2, so none trails the last; zero members give {}.
        for (int i = pick(6); i > 0; --i) {
            text += QByteArray("\"") + kKeys[pick(std::size(kKeys))] + "\":" + value(depth);
            if (i > 1)
                text += pick(4) ? "," : " , ";
        }
        return text + "}";
    }

    QByteArray array(int depth)
    {
        QByteArray text = "[";
        for (int i = pick(6); i > 0; --i) {
            // The container's own depth is passed on unchanged; value() adds the one when it opens
            // another container.
            text += value(depth);
            if (i > 1)
                text += ",";
        }
        return text + "]";
    }

    std::mt19937 m_random;
};
} // namespace

// Realistic answers, and the same answers with one byte changed or cut, agree with the reference
// path: a generated corpus reaches combinations no hand-written table would (an escape next to a
// multi-byte letter in a repeated key, a damaged byte inside a number).
TEST(JsonTreeParserTest, GeneratedAnswersAgreeWithQJsonDocument)
{
    AnswerGenerator generator(20'240'607);
    // Damage draws from its own generator, so changing the number of rounds or the bytes below
    // leaves the generated documents as they were.
    std::mt19937 damage(7);
    // A brace list, unlike a string literal, gets no extra terminator, so std::size counts just
    // the bytes listed, the NUL among them.
    static const char kBytes[] = {'"', '\\', ',', ':', '[',    ']',    '{',    '}',    'n', '0',
                                  '-', '.',  'e', ' ', '\x80', '\xC3', '\xED', '\xFF', '\0'};
    int accepted = 0;
    for (int i = 0; i < 400; ++i) {
        const QByteArray json = generator.document();
        ASSERT_TRUE(agreesWithReference(json)) << json.toStdString();
        accepted += JsonTreeParser::parse(json).has_value();
        for (int round = 0; round < 4; ++round) {
            QByteArray changed = json;
            // The shortest document is two bytes, {} or [], so the upper bound is at least 1 and
            // the position is valid.
            const auto at = std::uniform_int_distribution<qsizetype>(0, json.size() - 1)(damage);
            // Rounds 0 to 2 overwrite one byte; round 3 keeps only the first `at` bytes, which may
            // be none.
            if (round == 3)
                changed.truncate(at);
            else
                changed[at] =
                    kBytes[std::uniform_int_distribution<std::size_t>(0, std::size(kBytes) - 1)(damage)];
            // A changed byte can leave the document valid, for instance a 0 written over another
            // digit or the same byte put back. So the verdict is left to the reference instead of
            // expecting a refusal.
            ASSERT_TRUE(agreesWithReference(changed)) << changed.toStdString();
        }
    }
    // Guards the test itself: if the generator wrote broken documents, both sides would refuse
    // them and agree without a single tree being compared.
    EXPECT_EQ(accepted, 400);
}
