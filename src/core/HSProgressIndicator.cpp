#include "core/HSProgressIndicator.h"

namespace {
HSProgressIndicator::Factory &factory()
{
    static HSProgressIndicator::Factory installed;
    return installed;
}
} // namespace

void HSProgressIndicator::setFactory(Factory newFactory)
{
    factory() = std::move(newFactory);
}

std::unique_ptr<HSProgressIndicator> HSProgressIndicator::create(QObject *view, const QString &text)
{
    if (!factory() || !view)
        return nullptr;
    return factory()(view, text);
}
