#include <QRegularExpression>

#include <gtest/gtest.h>

#include "core/QVLocalizedStrings.h"
#include "support/ExpectedWarnings.h"

namespace {

// Every key the code looks up, with the form its text must have: a plain text, a format taking one
// argument (%1) or two (%1 and %2), or a date pattern. A key added to the code goes here and into the table.
enum class Form { Plain, OneArgument, TwoArguments, DatePattern };

struct KeyUse
{
    const char *key;
    Form form;
};

const KeyUse kKeysInUse[] = {
    {"NSDateCategory.text1", Form::Plain},
    {"NSDateCategory.text2", Form::OneArgument},
    {"NSDateCategory.text3", Form::OneArgument},
    {"NSDateCategory.text4", Form::OneArgument},
    {"NSDateCategory.text5", Form::DatePattern},
    {"NSDateCategory.text6", Form::OneArgument},
    {"NSDateCategory.text7", Form::OneArgument},
    {"NSDateCategory.text8", Form::DatePattern},
    {"NSDateCategory.text9", Form::DatePattern},
    {"NSDateCategory.text10", Form::DatePattern},
    {"NSDateCategory.text11", Form::DatePattern},
    {"NSDateCategory.text12", Form::DatePattern},
    {"NSDateCategory.text13", Form::DatePattern},
    {"NSDateCategory.text14", Form::OneArgument},
    {"send", Form::Plain},
    // The chat screen.
    {"copy", Form::Plain},
    {"delete", Form::Plain},
    {"prompt", Form::Plain},
    {"sureToDelete", Form::Plain},
    {"cancel", Form::Plain},
    {"ok", Form::Plain},
    {"message.noMessage", Form::Plain},
    {"message.forbiddenWords", Form::Plain},
    {"message.thumImageFail", Form::Plain},
    {"receiveCmd", Form::Plain},
    {"chatroom.joining", Form::Plain},
    {"chatroom.joinFailed", Form::OneArgument},
    {"chatroom.join", Form::TwoArguments},
    {"chatroom.leave", Form::TwoArguments},
    {"chatroom.remove", Form::OneArgument},
};

// Each key in use has a text of its form: a format with a stray or missing %1 would print the raw
// marker or drop the number, a date pattern without hours and minutes would lose the time.
TEST(QVLocalizedStringsTest, EveryKeyInUseHasATextOfItsForm)
{
    const QRegularExpression argument(QStringLiteral("%\\d"));
    for (const KeyUse &use : kKeysInUse) {
        const QString key = QString::fromLatin1(use.key);
        const QString text = QVLocalizedStrings::text(key);
        ASSERT_NE(text, key) << "no text for " << use.key;
        EXPECT_FALSE(text.trimmed().isEmpty()) << use.key;
        const qsizetype markers = text.count(argument);
        switch (use.form) {
        case Form::Plain:
            EXPECT_EQ(markers, 0) << use.key;
            break;
        case Form::OneArgument:
            EXPECT_EQ(markers, 1) << use.key;
            EXPECT_TRUE(text.contains(QStringLiteral("%1"))) << use.key;
            break;
        case Form::TwoArguments:
            EXPECT_EQ(markers, 2) << use.key;
            EXPECT_TRUE(text.contains(QStringLiteral("%1")) && text.contains(QStringLiteral("%2")))
                << use.key;
            break;
        case Form::DatePattern:
            EXPECT_EQ(markers, 0) << use.key;
            EXPECT_TRUE(text.contains(QLatin1Char('h')) || text.contains(QLatin1Char('H'))) << use.key;
            EXPECT_TRUE(text.contains(QStringLiteral("mm"))) << use.key;
            break;
        }
    }
}

// A key the table lacks shows itself and is reported, so a forgotten entry is seen, not blank.
TEST(QVLocalizedStringsTest, AMissingKeyShowsItselfAndWarns)
{
    const support::ExpectWarning warning(QStringLiteral("no text for the key"));
    EXPECT_EQ(QVLocalizedStrings::text(QStringLiteral("no.such.key")), QStringLiteral("no.such.key"));
    EXPECT_EQ(warning.count(), 1);
}

} // namespace
