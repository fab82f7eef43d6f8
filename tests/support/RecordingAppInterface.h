#pragma once

#include <memory>
#include <vector>

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include "core/QVAppInterface.h"

namespace support {

// An app interface that records what the widget-free code asks of the screens. It is installed while
// it lives and puts back the one installed before; a silent sign-in still marked as running is ended
// on both occasions, so no test inherits one. The silent sign-ins it is asked for only count: the test
// ends them with HSHttpClient::executeLoginFinished() where it needs to.
class RecordingAppInterface : public QVAppInterface
{
public:
    struct Alert
    {
        QString message;
        QStringList buttons;
        AlertAnswer answer;
        bool onMainThread;
    };

    // The indicators shown through the interface: how many, over which views with which texts, and
    // how many were taken down again.
    struct Indicators
    {
        int shown = 0;
        int hidden = 0;
        QObject *lastView = nullptr;
        QString lastText;
        QList<QPair<QObject *, QString>> shownOn;
        bool visible() const { return shown > hidden; }
    };

    RecordingAppInterface();
    ~RecordingAppInterface() override;
    RecordingAppInterface(const RecordingAppInterface &) = delete;
    RecordingAppInterface &operator=(const RecordingAppInterface &) = delete;

    // The key window the interface answers with; none by default.
    void setKeyWindow(QObject *window) { m_keyWindow = window; }
    QStringList alertMessages() const;

    QObject *keyWindow() override { return m_keyWindow; }
    std::unique_ptr<HSProgressIndicator> showProgressIndicator(QObject *view, const QString &text) override;
    void presentLoginView(bool notInitDataWhenLogin) override;
    void executeLogin() override { ++silentSignIns; }
    void showAlert(const QString &message, const QStringList &buttonTitles, AlertAnswer answer) override;

    Indicators indicators;
    int silentSignIns = 0;
    QList<bool> loginPresentations; // the no-initial-data flag of each request
    std::vector<Alert> alerts;

private:
    QVAppInterface *m_previous = nullptr;
    QObject *m_keyWindow = nullptr;
    // Indicators may outlive the recorder; they count only while it lives.
    std::shared_ptr<Indicators *> m_indicatorLog;
};

} // namespace support
