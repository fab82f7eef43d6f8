/*
 * Keeps the process's one bridge in a static slot, created as the local bridge when first asked
 * for; the local bridge's jumps ignore their arguments and fail.
 */
#include "platform/services/WeChatBridge.h"

namespace platform {

namespace {
std::unique_ptr<WeChatBridge> &slot()
{
    static std::unique_ptr<WeChatBridge> bridge;
    return bridge;
}

ShareResult notInstalled()
{
    return ShareResult::failure(ShareResult::NotInstalled, QStringLiteral("WeChat is not installed"));
}
} // namespace

WeChatBridge &WeChatBridge::instance()
{
    if (!slot())
        slot() = std::make_unique<LocalWeChatBridge>();
    return *slot();
}

void WeChatBridge::setInstance(std::unique_ptr<WeChatBridge> bridge)
{
    // Destroys the previous bridge, so references from instance() must not outlive this.
    slot() = std::move(bridge);
}

ShareResult LocalWeChatBridge::openWebView(const QString &, int)
{
    return notInstalled();
}

ShareResult LocalWeChatBridge::openProfile(const QString &, int)
{
    return notInstalled();
}

} // namespace platform
