#pragma once

#include <QString>

// Names and titles that come from outside (a server's answer, a peer) are shown as they read, whatever
// direction marks they carry: a right-to-left override in "cd\u202Efdp.exe" would make it read
// "cdexe.pdf", and a name's own right-to-left letters would pull the text beside it (a row's padding,
// the time after an author) into their order.
class QVOutsideText
{
public:
    QVOutsideText() = delete;

    // `text` without its direction controls (embeddings, overrides, isolates and the marks LRM, RLM
    // and ALM); when it holds right-to-left letters, wrapped as one isolate (FSI … PDI), so that it
    // reorders nothing around it.
    static QString isolated(const QString &text);
};
