#pragma once

// The index letter of a person's name for A-to-Z sections: the lower-case pinyin initial of a CJK
// unified ideograph from U+4E00 to U+9FA5, and "#" for every other code unit (Latin letters, digits,
// punctuation, surrogate halves, ideographs outside that range) and for the few ideographs in the
// range that have no Mandarin reading.
char pinyinFirstLetter(char16_t codeUnit);
