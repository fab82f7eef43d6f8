#pragma once

#include <memory>

#include <QString>

#include "platform/services/ShareResult.h"

namespace platform {

// The WeChat client as the app reaches it directly: a jump into WeChat to an official account's web
// page or to its profile. Callers go through `instance()`; tests replace it with `setInstance()`.
class WeChatBridge
{
public:
    // The kind of an official account's page or profile (0: the account of a business).
    static constexpr int kOfficialAccountKind = 0;

    static WeChatBridge &instance();
    // Installs `bridge` for the whole process; null goes back to the local bridge.
    static void setInstance(std::unique_ptr<WeChatBridge> bridge);

    virtual ~WeChatBridge() = default;

    // Opens the web page of the account `userName` inside WeChat.
    virtual ShareResult openWebView(const QString &userName, int kind) = 0;
    // Opens the profile of the account `userName` inside WeChat.
    virtual ShareResult openProfile(const QString &userName, int kind) = 0;
};

// The bridge on this machine, where WeChat is never installed: every jump answers so.
class LocalWeChatBridge : public WeChatBridge
{
public:
    ShareResult openWebView(const QString &userName, int kind) override;
    ShareResult openProfile(const QString &userName, int kind) override;
};

} // namespace platform
