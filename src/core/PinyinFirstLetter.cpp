/*
 * Looks the letter up by its distance from the table's first character: U+4E02 reads entry 2.
 */
#include "core/PinyinFirstLetter.h"

#include "core/PinyinFirstLetterTable.h"

char pinyinFirstLetter(char16_t codeUnit)
{
    if (codeUnit < kPinyinFirstLetterTableFirst || codeUnit > kPinyinFirstLetterTableLast)
        return '#';
    return kPinyinFirstLetterTable[codeUnit - kPinyinFirstLetterTableFirst];
}
