#pragma once

#include <functional>

#include <QString>
#include <Qt>

namespace platform::ui {

// A range of UTF-16 positions in a text, as edit hooks receive it.
struct TextRange
{
    int location = 0;
    int length = 0;

    int end() const { return location + length; }
    bool operator==(const TextRange &) const = default;
};

// Asked before an edit replaces `range` of the current text with `replacement` (typing, deleting, pasting,
// dropping, input-method commits); false refuses the whole edit.
using ShouldChangeText = std::function<bool(const TextRange &range, const QString &replacement)>;

// The kind of on-screen keyboard an input wants. A hint to the input method only: what a hardware keyboard
// types is never filtered by it.
enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    EmailAddress,
    DecimalPad
};

// The label of the on-screen keyboard's return key.
enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };

inline Qt::InputMethodHints inputMethodHintsFor(KeyboardType type)
{
    switch (type) {
    case KeyboardType::ASCIICapable:
        return Qt::ImhLatinOnly;
    case KeyboardType::NumbersAndPunctuation:
        return Qt::ImhPreferNumbers;
    case KeyboardType::URL:
        return Qt::ImhUrlCharactersOnly;
    case KeyboardType::NumberPad:
        return Qt::ImhDigitsOnly;
    case KeyboardType::PhonePad:
        return Qt::ImhDialableCharactersOnly;
    case KeyboardType::EmailAddress:
        return Qt::ImhEmailCharactersOnly;
    case KeyboardType::DecimalPad:
        return Qt::ImhFormattedNumbersOnly;
    case KeyboardType::Default:
        break;
    }
    return Qt::ImhNone;
}

inline Qt::EnterKeyType enterKeyTypeFor(ReturnKeyType type)
{
    switch (type) {
    case ReturnKeyType::Go:
        return Qt::EnterKeyGo;
    case ReturnKeyType::Next:
        return Qt::EnterKeyNext;
    case ReturnKeyType::Search:
        return Qt::EnterKeySearch;
    case ReturnKeyType::Send:
        return Qt::EnterKeySend;
    case ReturnKeyType::Done:
        return Qt::EnterKeyDone;
    case ReturnKeyType::Default:
        break;
    }
    return Qt::EnterKeyReturn;
}

} // namespace platform::ui
