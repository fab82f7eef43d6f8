#pragma once

#include <QString>

#include "platform/services/ImMessage.h"

// The texts of a call: its running duration and the one-line summary it leaves in the chat with the
// other party. Stateless.
class QVCallSummary
{
public:
    QVCallSummary() = delete;

    // Seconds since the call connected, unpadded: "h:m:s" from an hour on, "m:s" from a minute on,
    // "00:s" before (5 s reads "00:5", 65 s "1:5", 3725 s "1:2:5").
    static QString durationText(int seconds);
    // The string key of the summary of a call that ended with `reason` (ImCallSession::EndReason)
    // after `timeLength` connected seconds: a call that never reached a second was cancelled (3),
    // rejected (4) or met a busy line (5); anything else is "call.over".
    static const char *summaryKey(int reason, int timeLength);
    // The summary as an IM text message in the conversation with `chatter`: read, delivered, without
    // extension, with its id and the time now, so that the kept message and the shown one are the same.
    static platform::ImMessage summaryMessage(const QString &text, const QString &from,
                                              const QString &chatter);
};
