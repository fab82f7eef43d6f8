#pragma once

// The pinyin initials of U+4E00..U+9FA5, one byte per character in code-point order, written by
// tools/pinyin/generate_first_letters.py. Lower-case letters, or "#" where the source has no reading.
constexpr char16_t kPinyinFirstLetterTableFirst = 0x4E00;
constexpr char16_t kPinyinFirstLetterTableLast = 0x9FA5;
constexpr int kPinyinFirstLetterTableSize = kPinyinFirstLetterTableLast - kPinyinFirstLetterTableFirst + 1;

extern const char kPinyinFirstLetterTable[kPinyinFirstLetterTableSize + 1];
