#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The handler of uncaught C++ exceptions (the process's terminate handler): writes the crash report
// of the exception in flight, then ends the process with the default action of SIGABRT.
[[noreturn]] void UncaughtExceptionHandler();

// The crash report. When the process dies of an uncaught exception or a fatal signal (SIGSEGV,
// SIGABRT, SIGBUS, SIGFPE, SIGILL), the handler writes the name, the reason and the call stack to a
// file in the app home, using only calls that are safe in a signal handler. The next start turns
// that file into the mail link kept under "LastExceptionInfo" with "FindLastException" set, empties
// the response cache and lets the application delegate offer the report; "提交" opens the link in the
// mail program through platform::UrlOpener.
class QVCrashReport
{
public:
    QVCrashReport() = delete;

    static constexpr const char *kReportFileName = "crash-report.txt"; // in Library

    // The offer the application delegate shows when checkExceptionInfo() says so.
    static constexpr const char *kOfferTitle = "发现应用程序异常退出";
    static constexpr const char *kOfferMessage = "向开发者提交异常退出信息";
    static constexpr const char *kSubmitButtonTitle = "提交"; // index 0
    static constexpr const char *kCancelButtonTitle = "取消"; // index 1
    static constexpr int kOfferAlertTag = -200;

    // Installs UncaughtExceptionHandler and the fatal-signal handler for the whole process, in place
    // of any installed before (which are not called). The report file's path is fixed now, from
    // the current app home.
    static void install();
    static QString reportFilePath();

    // What the next start reads of a report at most. A report of ours is a few kilobytes; a larger
    // file (damaged, or not ours) is read as its first two lines (the name and the reason) and a
    // tail of the call stack, so that it can neither slow the start nor fill the settings.
    static constexpr qint64 kReportReadLimit = 64 * 1024;

    // Moves a report left by an earlier run into the user-defaults store: "LastExceptionInfo" gets
    // its mail link, "FindLastException" YES. True when there was one. Reads at most `readLimit`
    // bytes of the file.
    static bool collectLastReport(qint64 readLimit = kReportReadLimit);
    // The start-up step: collects a report, and when a crash is recorded clears the flag, empties and
    // re-creates the response cache folder and answers true: the offer is then to be shown.
    static bool checkExceptionInfo();
    // The answer to the offer: "提交" (index 0) of the alert tagged kOfferAlertTag opens the stored
    // mail link; either answer then removes the link from the store. Other alerts do nothing.
    static void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex);

    // "mailto:" the support address with the copy address, the subject and the body that carries
    // the name, the reason and the call stack joined with "<br>"; unescaped.
    static QString mailLinkWithName(const QString &name, const QString &reason, const QStringList &callStack);
    // The link as an address: what may not stand in one (spaces, angle brackets, "%", "#",
    // non-ASCII text, ...) percent-escaped as UTF-8 and the delimiters kept, except in the body,
    // whose text is escaped whole so that an "&" or "=" of the report cannot cut it short.
    static QUrl mailUrlWithLink(const QString &link);
};
