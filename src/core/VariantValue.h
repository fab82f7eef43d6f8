#pragma once

#include <QString>
#include <QVariant>

// Reads the values of parsed server records the way the app's callers expect, whatever kind the
// server chose for a field: an id may come as a number or as numeric text, a time as a large number.
// Absent (invalid) values read as 0, false or the empty text.
class VariantValue
{
public:
    // Numbers truncated toward zero; text by its leading integer ("12abc" 12, "abc" 0); booleans 0/1.
    static qint64 integerValue(const QVariant &value);
    // Numbers as they are; text by its leading decimal number; booleans 0/1.
    static double doubleValue(const QVariant &value);
    // Booleans as they are; numbers non-zero; text starting (after blanks, sign and zeros) with Y, y,
    // T, t or a digit 1 to 9.
    static bool boolValue(const QVariant &value);
    // The value as text: text as it is, whole numbers without fraction or exponent (a time of
    // 1700000000000 ms reads "1700000000000"), other numbers in their shortest form, booleans "1" or
    // "0", anything else the empty text.
    static QString textValue(const QVariant &value);
};
