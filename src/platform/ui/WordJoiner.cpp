/*
 * Copies text run by run, putting joiners inside short runs of letters, and strips them again on
 * request.
 */
#include "platform/ui/WordJoiner.h"

namespace platform::ui::WordJoiner {

QString keepingShortWordsWhole(const QString &text, int maxLength)
{
    QString glued;
    glued.reserve(text.size() * 2);
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text.at(i).isLetter()) {
            glued += text.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text.at(end).isLetter())
            ++end;
        const qsizetype length = end - i;
        for (qsizetype k = i; k < end; ++k) {
            // With maxLength 3, a run of 3 letters gets 2 joiners, none before its first letter,
            // and a run of 4 is copied unchanged.
            if (k > i && length <= maxLength)
                glued += kJoiner;
            glued += text.at(k);
        }
        i = end;
    }
    return glued;
}

QString withoutJoiners(QString text)
{
    return text.remove(kJoiner);
}

} // namespace platform::ui::WordJoiner
