/*
 * Keeps one process-wide push client in a function-local slot and does the tag work that needs no
 * backend. The first instance() call on an empty slot creates a LocalPushService. Tag filtering
 * tests each tag by length and then by character, and answerTagsLater() reports the outcome
 * through the context's event queue.
 */
#include "platform/services/PushService.h"

#include <algorithm>

#include <QMetaObject>
#include <QObject>

#include "platform/services/LocalPushService.h"

namespace platform {

namespace {
std::unique_ptr<PushService> &pushSlot()
{
    static std::unique_ptr<PushService> service;
    return service;
}

bool isTagCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '@' || u == '#' || u == ':' || u == '.' || u == '-';
}
} // namespace

PushService &PushService::instance()
{
    if (!pushSlot())
        pushSlot() = std::make_unique<LocalPushService>();
    return *pushSlot();
}

void PushService::setInstance(std::unique_ptr<PushService> service)
{
    // The previous service is destroyed here, so a reference obtained earlier from instance() must
    // not be used afterwards.
    pushSlot() = std::move(service);
}

bool PushService::isValidTag(const QString &tag)
{
    return !tag.isEmpty() && tag.size() <= kMaxTagLength &&
           std::all_of(tag.begin(), tag.end(), isTagCharacter);
}

QSet<QString> PushService::filterValidTags(const QSet<QString> &tags) const
{
    QSet<QString> valid;
    for (const QString &tag : tags)
        if (isValidTag(tag))
            valid.insert(tag);
    return valid;
}

void PushService::answerTagsLater(QObject *context, const QSet<QString> &asked,
                                  const QSet<QString> &registered, TagsCompletion completion)
{
    if (!completion)
        return;
    // Only sizes are compared, which works while `registered` is a subset of `asked`: 3 asked and
    // 2 registered gives false, none asked and none registered gives true.
    const bool ok = registered.size() == asked.size();
    // The lambda owns copies because the caller's references may be gone when it runs; Qt drops
    // the queued call if `context` is destroyed first.
    QMetaObject::invokeMethod(
        context, [completion = std::move(completion), ok, registered] { completion(ok, registered); },
        Qt::QueuedConnection);
}

} // namespace platform
