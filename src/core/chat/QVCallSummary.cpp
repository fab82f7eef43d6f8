/*
 * Supplies what a call shows and leaves behind: a duration text, a string key chosen from the end
 * reason, and a finished chat message. The methods don't call one another; summaryMessage() takes
 * ready text, so turning the key into words is the caller's step.
 */
#include "core/chat/QVCallSummary.h"

#include <QUuid>

#include "platform/foundation/Clock.h"
#include "platform/services/ImCallSession.h"

QString QVCallSummary::durationText(int seconds)
{
    const int hours = seconds / 3600;
    const int minutes = (seconds - 3600 * hours) / 60;
    const int rest = seconds - 3600 * hours - 60 * minutes;
    if (hours >= 1)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes).arg(rest);
    if (minutes >= 1)
        return QStringLiteral("%1:%2").arg(minutes).arg(rest);
    // Zero seconds reads "00:0".
    return QStringLiteral("00:%1").arg(rest);
}

const char *QVCallSummary::summaryKey(int reason, int timeLength)
{
    // The reason counts only at zero seconds: Hangup after 12 seconds still gives "call.over", as
    // does an unlisted reason at zero.
    if (timeLength == 0) {
        switch (reason) {
        case platform::ImCallSession::Hangup:
            return "call.cancel";
        case platform::ImCallSession::Reject:
            return "call.rejected";
        case platform::ImCallSession::Busy:
            return "call.in";
        default:
            break;
        }
    }
    return "call.over";
}

platform::ImMessage QVCallSummary::summaryMessage(const QString &text, const QString &from,
                                                  const QString &chatter)
{
    platform::ImMessage summary = platform::ImMessage::textMessage(from, chatter, text);
    summary.to = chatter;
    summary.messageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    summary.timestamp = platform::Clock::nowMSecsSinceEpoch();
    summary.isRead = true;
    summary.deliveryState = platform::ImMessage::Delivered;
    return summary;
}
