#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class HSHttpClient;
class QObject;

// The sign-in engine: the only code that speaks the school platform's sign-in protocol. Step one
// (GET "rest/auth" with the phone number and password) lists the account's identities; step two
// (POST "rest/auth/teacher", "rest/auth/parents" or "rest/auth") signs in as one of them and hands
// the answer to the session (QVSession).
//
// One engine serves one attempt and reports through its response block exactly once, unless the
// attempt is cancelled. Engines are shared objects (make them with create or initShowHUD): the
// request blocks keep the engine alive until the attempt's last answer arrived, so a caller may drop
// its reference right after starting. An owner that goes before the answer (the app at quit, a
// closed screen) cancels the attempt: that ends the engine's hold on itself, so it is freed with its
// clients.
//
// Nothing of the new session is written before step two succeeds: the identity list, the user type
// and the school id are carried with the attempt and written together with the sign-in answer, so a
// failed attempt leaves the previous session whole. Main thread only.
class QVLoginTool : public std::enable_shared_from_this<QVLoginTool>
{
    struct Passkey
    {
        explicit Passkey() = default;
    };

public:
    // (true, empty text) on success, (false, one of the failure texts below) otherwise.
    using ResponseBlock = std::function<void(bool success, const QString &message)>;

    // Whether a successful full sign-in also remembers the phone number and password it used.
    enum class RememberLogin { No, OnSuccess };

    // Texts handed to the response block.
    static constexpr const char *kWrongCredentialsText = "手机号或密码错误！";
    static constexpr const char *kNetworkErrorText = "网络连接错误，请检查网络连接！";
    static constexpr const char *kServerErrorText = "服务器错误，请稍后重试！";
    static constexpr const char *kCheckInputText = "请检查信息填写是否正确！";
    // The user signed out while the attempt ran; it signed nobody in.
    static constexpr const char *kSignedOutText = "已退出登录";
    static constexpr const char *kHUDText = "登录...";

    // An engine with the indicator on that posts the start-load notification.
    static std::shared_ptr<QVLoginTool> create();
    // An engine with the given indicator and no-start-load flags.
    static std::shared_ptr<QVLoginTool> initShowHUD(bool isShowHUD, bool notInitData);

    QVLoginTool(Passkey, bool isShowHUD, bool notInitData);
    ~QVLoginTool();
    QVLoginTool(const QVLoginTool &) = delete;
    QVLoginTool &operator=(const QVLoginTool &) = delete;

    bool isShowHUD() const { return m_isShowHUD; }
    void setIsShowHUD(bool show) { m_isShowHUD = show; }
    bool notInitDataWhenLogin() const { return m_notInitDataWhenLogin; }
    void setNotInitDataWhenLogin(bool notInitData) { m_notInitDataWhenLogin = notInitData; }
    // The clients of the running steps; none before a step started and after the attempt ended.
    HSHttpClient *httpClient() const { return m_httpClient.get(); }
    HSHttpClient *loginHttpClient() const { return m_loginHttpClient.get(); }

    // The full sign-in: step one with the phone number and password, then step two as the identity
    // at "uCurrentSchoolIndex" (the first one when the index is out of range), or as an account
    // without a school role when the list is empty. Step two sends the same password. With
    // RememberLogin::OnSuccess the phone number and password are remembered only once the sign-in
    // succeeded, before the block runs; a failed attempt keeps the credentials remembered before.
    void preLoginWithUserName(const QString &userName, const QString &passWord, ResponseBlock responseBlock,
                              RememberLogin remember = RememberLogin::No);
    // Step two only, as `userInfo` (an entry of "uCurrentUserPreInfo"), with the remembered password.
    void startLoginWithUserInfo(const QVariantMap &userInfo, ResponseBlock responseBlock);
    // The silent re-sign-in with the remembered phone number and password; fails with
    // kWrongCredentialsText, sending nothing, when either is missing (the console says which).
    void loginUseCurrentInfoWithResponseBlock(ResponseBlock responseBlock);
    // Ends the running attempt without an answer: its requests are cancelled and its clients dropped
    // with the blocks that hold the engine, and a remembered password still on its way is ignored.
    void cancel();

    // Where the indicator "登录..." shows: the installed app interface's key window; none without one.
    static QObject *keyWindow();

private:
    // What step two needs of its attempt; the identity list is written only when it succeeds.
    struct StepTwo
    {
        QVariantMap identity;
        QString password;
        std::optional<QVariantList> identityList;
        std::optional<QString> rememberedLoginName; // remember it and `password` on success
    };

    void runStepOne(const QString &userName, const QString &passWord, RememberLogin remember,
                    const ResponseBlock &responseBlock);
    void stepOneAnswered(const QString &userName, const QString &passWord, RememberLogin remember,
                         const QVariant &answer, const ResponseBlock &responseBlock);
    void runStepTwo(StepTwo step, const ResponseBlock &responseBlock);
    void stepTwoAnswered(const StepTwo &step, int userType, qint64 schoolId, const QVariant &answer,
                         const ResponseBlock &responseBlock);
    // Reports the end of the attempt once; a failure is logged unless `log` is off.
    void finish(const ResponseBlock &responseBlock, bool success, const QString &message, bool log = true);
    // Ends a silent sign-in that had nothing to send: `missing` names the credential not remembered.
    void finishUnsent(const ResponseBlock &responseBlock, const char *missing);
    // The notifications after a successful step two.
    void dealDataWhenLoginSuccess();
    HSHttpClient *preLoginHttpClientWithView(QObject *view, bool showHUD, const QString &HUDString);
    HSHttpClient *loginHttpClientWithView(QObject *view, bool showHUD, const QString &HUDString);

    bool m_isShowHUD = true;
    bool m_notInitDataWhenLogin = false;
    std::unique_ptr<HSHttpClient> m_httpClient;
    std::unique_ptr<HSHttpClient> m_loginHttpClient;
    // Whether the user signed out since this attempt started; its answers then write nothing.
    bool signedOutSinceStart() const;

    // The sign-out count when the attempt started.
    quint64 m_signOutCountAtStart = 0;
    // Count the started steps, so that a password answer for a step started again since is dropped.
    quint64 m_stepOneGeneration = 0;
    quint64 m_stepTwoGeneration = 0;
};
