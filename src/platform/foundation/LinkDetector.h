#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace platform {

// Finds the web addresses in a text, as a phone's link detector does for a chat text: addresses that
// start with "http://" or "https://" (any case), and bare ones that start with "www.", which open as
// "http://". An address starts at the text's start or after a character that cannot belong to a
// word or an address (so "xhttp://", "ftp://www." and "a@www." are not links), runs over ASCII
// address characters (a CJK character, a space or a quote ends it) and leaves out the punctuation
// that closes a sentence after it (".", ",", "!", "?", ";", ":", quotes and unmatched closing
// brackets). Other schemes (tel:, mailto:, ftp:) are not links.
class LinkDetector
{
public:
    struct Link
    {
        qsizetype start = 0; // in UTF-16 code units of the text
        qsizetype length = 0;
        QUrl url;

        bool contains(qsizetype index) const { return index >= start && index < start + length; }
    };

    static QList<Link> linksInText(const QString &text);
};

} // namespace platform
