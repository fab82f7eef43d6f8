#pragma once

#include <QList>

#include "platform/services/WeChatBridge.h"

namespace platform {

// A WeChat bridge for tests: remembers every jump and answers as told (success unless told otherwise).
class RecordingWeChatBridge : public WeChatBridge
{
public:
    enum class Jump { WebView, Profile };
    struct Call
    {
        Jump jump;
        QString userName;
        int kind;
    };

    ShareResult openWebView(const QString &userName, int kind) override
    {
        m_calls.append({Jump::WebView, userName, kind});
        return m_answer;
    }
    ShareResult openProfile(const QString &userName, int kind) override
    {
        m_calls.append({Jump::Profile, userName, kind});
        return m_answer;
    }

    void setAnswer(const ShareResult &answer) { m_answer = answer; }
    QList<Call> calls() const { return m_calls; }

private:
    ShareResult m_answer;
    QList<Call> m_calls;
};

} // namespace platform
