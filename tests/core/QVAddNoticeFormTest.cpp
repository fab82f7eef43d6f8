#include <gtest/gtest.h>

#include "core/school/QVAddNoticeForm.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using Input = QVAddNoticeForm::Input;

Input notice(bool teachers, bool parents, bool sign = false)
{
    Input input;
    input.addType = QVAddNoticeForm::kSchoolNotice;
    input.title = QStringLiteral("运动会");
    input.description = QStringLiteral("周五举行");
    input.pushTeacher = teachers;
    input.pushParent = parents;
    input.sign = sign;
    input.classId = QStringLiteral("1011");
    return input;
}

Input broadcast(const QString &description, bool sign)
{
    Input input = notice(false, false, sign);
    input.addType = QVAddNoticeForm::kClassBroadcast;
    input.description = description;
    return input;
}

struct FieldsCase
{
    const char *scenario;
    Input input;
    // Every text field the post carries, and nothing else ("voice" aside).
    QVariantMap fields;
};

class QVAddNoticeFormFieldsTest : public ::testing::TestWithParam<FieldsCase>
{
};

// The text fields of each kind of post: a school notice names its targets ("targetIds" 0 teachers,
// 1 parents, 2 both), "group" and the receipt toggle; a broadcast names the class and always asks for
// a receipt, whatever the hidden toggle shows. A field of the other kind, or a wrong target, is caught.
TEST_P(QVAddNoticeFormFieldsTest, PostCarriesTheFieldsOfItsKind)
{
    const FieldsCase &c = GetParam();
    QVariantMap fields = QVAddNoticeForm::parameters(c.input);
    EXPECT_FALSE(fields.contains(QStringLiteral("voice")));
    for (auto it = fields.begin(); it != fields.end(); ++it)
        it.value() = it.value().toString();
    EXPECT_EQ(fields, c.fields);
}

const QVariantMap kNoticeBase{
    {"title", "运动会"}, {"description", "周五举行"}, {"targetType", "group"}, {"voiceLength", "0"}};

QVariantMap with(QVariantMap fields, const QVariantMap &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        fields.insert(it.key(), it.value());
    return fields;
}

INSTANTIATE_TEST_SUITE_P(Kinds, QVAddNoticeFormFieldsTest,
                         ::testing::Values(FieldsCase{"notice to teachers", notice(true, false),
                                                      with(kNoticeBase, {{"targetIds", "0"}, {"sign", "0"}})},
                                           FieldsCase{"notice to parents with receipt",
                                                      notice(false, true, true),
                                                      with(kNoticeBase, {{"targetIds", "1"}, {"sign", "1"}})},
                                           FieldsCase{"notice to both", notice(true, true),
                                                      with(kNoticeBase, {{"targetIds", "2"}, {"sign", "0"}})},
                                           FieldsCase{"broadcast without text, toggle off",
                                                      broadcast(QString(), false),
                                                      {{"title", "运动会"},
                                                       {"description", ""},
                                                       {"classesId", "1011"},
                                                       {"sign", "1"},
                                                       {"voiceLength", "0"}}},
                                           FieldsCase{"broadcast, toggle on",
                                                      broadcast(QStringLiteral("带水杯"), true),
                                                      {{"title", "运动会"},
                                                       {"description", "带水杯"},
                                                       {"classesId", "1011"},
                                                       {"sign", "1"},
                                                       {"voiceLength", "0"}}}));

struct ClipCase
{
    const char *scenario;
    double recordedSeconds;
    qint64 recordTime;
    bool voiceSent;
};

class QVAddNoticeFormClipTest : public ::testing::TestWithParam<ClipCase>
{
};

// A clip counts in whole seconds, truncated: under one second is no clip ("voiceLength" "0", no
// "voice"); from one second on the bytes go as "voice" with the seconds as "voiceLength".
TEST_P(QVAddNoticeFormClipTest, ClipGoesOnlyFromOneWholeSecond)
{
    const ClipCase &c = GetParam();
    Input input = notice(true, true);
    input.recordTime = QVAddNoticeForm::wholeSeconds(c.recordedSeconds);
    input.voice = QByteArray("\xff\xf1 clip", 7);
    EXPECT_EQ(input.recordTime, c.recordTime);

    const QVariantMap fields = QVAddNoticeForm::parameters(input);
    EXPECT_EQ(fields.value(QStringLiteral("voiceLength")).toString(),
              QString::number(c.voiceSent ? c.recordTime : 0));
    EXPECT_EQ(fields.contains(QStringLiteral("voice")), c.voiceSent);
    if (c.voiceSent) {
        EXPECT_EQ(fields.value(QStringLiteral("voice")).toByteArray(), input.voice);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, QVAddNoticeFormClipTest,
                         ::testing::Values(ClipCase{"nothing recorded", 0.0, 0, false},
                                           ClipCase{"0.8 s", 0.8, 0, false}, ClipCase{"1 s", 1.0, 1, true},
                                           ClipCase{"5.9 s", 5.9, 5, true},
                                           ClipCase{"60 s", 60.0, 60, true}));

struct RefusalCase
{
    const char *scenario;
    Input input;
    const char *alert; // empty: the post may go
};

class QVAddNoticeFormRefusalTest : public ::testing::TestWithParam<RefusalCase>
{
};

Input without(Input input, const char *field)
{
    if (QLatin1String(field) == QLatin1String("title"))
        input.title.clear();
    else
        input.description.clear();
    return input;
}

// What stops a post, first failure first: a title for both kinds; a text and at least one target
// only for a school notice. A title of spaces counts as filled.
TEST_P(QVAddNoticeFormRefusalTest, InputIsCheckedBeforeThePost)
{
    const RefusalCase &c = GetParam();
    const std::optional<QString> refusal = QVAddNoticeForm::refusalText(c.input);
    if (*c.alert == 0) {
        EXPECT_EQ(refusal, std::nullopt);
    } else {
        EXPECT_EQ(refusal, QString::fromUtf8(c.alert));
    }
}

Input spacesTitle()
{
    Input input = notice(true, false);
    input.title = QStringLiteral("   ");
    return input;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, QVAddNoticeFormRefusalTest,
    ::testing::Values(
        RefusalCase{"notice without title", without(notice(false, false), "title"), "请输入标题"},
        RefusalCase{"notice without text", without(notice(true, true), "text"), "请输入内容"},
        RefusalCase{"notice without target", notice(false, false), "你必须至少选择一个发送对象"},
        RefusalCase{"notice titled with spaces", spacesTitle(), ""},
        RefusalCase{"broadcast without title", without(broadcast("x", false), "title"), "请输入标题"},
        RefusalCase{"broadcast without text or target", broadcast(QString(), false), ""}));

} // namespace
