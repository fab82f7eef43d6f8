#pragma once

#include <functional>

#include <QString>
#include <QVariantMap>

#include "app/QVApplicationActiveState.h"
#include "platform/services/ImMessage.h"

class ZRTabViewController;

// The application delegate's part in new chat messages: the total of unread messages under
// "imNewMsgCount", on the tab marks and on the application badge; a sound and a vibration for a new
// message while the app is in use, a local notice while it is not. Sounds, vibrations and notices share
// one 3.0 s gap, which the first signal after launch never meets. A message of an ignored group counts
// as unread but gives no signal. Main thread.
class QVImAlerts
{
public:
    static constexpr qint64 kMinimumGapMSecs = 3000;

    // `tabs` answers the tab controller whose marks follow the count; `setBadge` sets the badge.
    QVImAlerts(std::function<ZRTabViewController *()> tabs, std::function<void(int)> setBadge);
    ~QVImAlerts();
    QVImAlerts(const QVImAlerts &) = delete;
    QVImAlerts &operator=(const QVImAlerts &) = delete;

    // Sums the unread counts of all conversations: stored, shown on the tabs and on the badge.
    void setupUnreadMessageCount();
    // False for a group the IM client lists as ignored.
    static bool needShowNotification(const QString &conversationId);
    // A received message: signalled by sound and vibration while active, by a notice otherwise.
    void didReceiveMessage(const platform::ImMessage &message);
    void playSoundAndVibration();
    void showNotificationWithMessage(const platform::ImMessage &message);

    // The notice's text for `message` in the client's display style: "title:summary" in the summary
    // style (the title is the sender's cached name, "name(subject)" in a group or chat room; a sender
    // the cache does not know shows the user name), else the "receiveMessage" text.
    static QString notificationAlertBody(const platform::ImMessage &message);

private:
    // Whether the gap since the last signal has passed; notes now as the last signal when it has.
    bool takeSignalSlot();

    std::function<ZRTabViewController *()> m_tabs;
    std::function<void(int)> m_setBadge;
    QVApplicationActiveState m_state;
    qint64 m_lastPlaySoundMSecs = 0;
    bool m_hasPlayed = false;
};
