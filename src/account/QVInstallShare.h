#pragma once

#include <QImage>
#include <QStringList>

// The install share of the install page and the about page: a sheet with the WeChat chat, WeChat
// moments and Sina Weibo targets, then the install text, the QR picture and the install page link
// through the sharing kit. The result only reaches the log; the kit shows its own tips.
class QVInstallShare
{
public:
    QVInstallShare() = delete;

    // The kit's connectors of the three targets, in sheet order, and their titles.
    static QStringList connectors();
    static QStringList titles();
    // Does nothing while `qrCode` is null (the picture has not loaded).
    static void shareInstallCodeView(const QImage &qrCode);
};
