#include "core/QVCrashReport.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "core/QVCacheNames.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"

namespace {
Q_LOGGING_CATEGORY(lcCrash, "qindra.core.crash", QtInfoMsg)

// ----- What the handlers use: fixed storage prepared at install time, so that nothing is allocated
// or formatted while the process is dying.

constexpr int kMaxFrames = 128;
constexpr size_t kPathCapacity = 4096;
constexpr size_t kTextCapacity = 1024;
constexpr size_t kAltStackSize = 64 * 1024;

char g_reportPath[kPathCapacity] = {};
char g_partialPath[kPathCapacity] = {}; // written first, renamed over the report once complete
void *g_frames[kMaxFrames] = {};
char g_exceptionName[kTextCapacity] = {};
char g_exceptionReason[kTextCapacity] = {};
alignas(16) char g_altStack[kAltStackSize] = {};
volatile std::sig_atomic_t g_reporting = 0;

struct FatalSignal
{
    int number;
    const char *name;
    const char *reason;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV", "Segmentation fault"},
    {SIGABRT, "SIGABRT", "Aborted"},
    {SIGBUS, "SIGBUS", "Bus error"},
    {SIGFPE, "SIGFPE", "Floating-point exception"},
    {SIGILL, "SIGILL", "Illegal instruction"},
};

void writeText(int fd, const char *text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

// Copies `source` into `target` as one line: line breaks become blanks, the rest is cut off.
void copyLine(char *target, size_t capacity, const char *source)
{
    size_t i = 0;
    for (; source && source[i] != '\0' && i + 1 < capacity; ++i)
        target[i] = (source[i] == '\n' || source[i] == '\r') ? ' ' : source[i];
    target[i] = '\0';
}

// The report: the name, the reason, then one line per frame. Async-signal-safe but for backtrace(),
// which install() has loaded beforehand.
void writeReport(const char *name, const char *reason)
{
    const int frames = ::backtrace(g_frames, kMaxFrames);

    writeText(STDERR_FILENO, "CRASH: ");
    writeText(STDERR_FILENO, name);
    writeText(STDERR_FILENO, ": ");
    writeText(STDERR_FILENO, reason);
    writeText(STDERR_FILENO, "\nStack Trace:\n");
    ::backtrace_symbols_fd(g_frames, frames, STDERR_FILENO);

    if (g_reportPath[0] == '\0')
        return;
    const int fd = ::open(g_partialPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeText(fd, name);
    writeText(fd, "\n");
    writeText(fd, reason);
    writeText(fd, "\n");
    ::backtrace_symbols_fd(g_frames, frames, fd);
    ::fsync(fd);
    ::close(fd);
    ::rename(g_partialPath, g_reportPath);
}

void fatalSignalHandler(int number)
{
    if (!g_reporting) {
        g_reporting = 1;
        const FatalSignal *found = nullptr;
        for (const FatalSignal &fatal : kFatalSignals)
            if (fatal.number == number)
                found = &fatal;
        writeReport(found ? found->name : "SIGNAL", found ? found->reason : "Fatal signal");
    }
    // The default action ends the process once this handler returns and unblocks the signal.
    ::signal(number, SIG_DFL);
    ::raise(number);
}

// The type of the exception in flight as source code spells it.
void describeCurrentException()
{
    copyLine(g_exceptionName, kTextCapacity, "std::terminate");
    copyLine(g_exceptionReason, kTextCapacity, "terminate called without an active exception");
    const std::type_info *type = abi::__cxa_current_exception_type();
    if (!type)
        return;
    int status = 0;
    char *demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    copyLine(g_exceptionName, kTextCapacity, status == 0 && demangled ? demangled : type->name());
    std::free(demangled);
    g_exceptionReason[0] = '\0';
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception &exception) {
        copyLine(g_exceptionReason, kTextCapacity, exception.what());
    } catch (...) {
        // Not a standard exception: it carries no reason.
    }
}

QString crashKey(const char *name)
{
    return QString::fromLatin1(name);
}

platform::UserDefaults &crashStore()
{
    return platform::UserDefaults::standardUserDefaults();
}

// What may stand in an address as it is: letters, digits, the unreserved marks and the reserved
// delimiters; everything else as %XX of its UTF-8 bytes. "%" and "#" are escaped too: the text is
// plain, so either stands for itself, not for an escape or the start of a fragment.
QByteArray escapedAddressText(const QString &text)
{
    static const QByteArray kKept("-_.!~*'();/?:@&=+$,");
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray escaped;
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alphanumeric || kKept.contains(c)) {
            escaped.append(c);
            continue;
        }
        escaped.append('%').append(kHex[byte >> 4]).append(kHex[byte & 0x0f]);
    }
    return escaped;
}

// Empties the response cache: a folder that cannot be removed whole stays as it was.
void emptyResponseCache()
{
    const QString path =
        platform::AppHome::documentsPath() + QLatin1Char('/') + crashKey(QVCacheNames::kCacheFolderName);
    if (!QFileInfo::exists(path))
        return;
    if (!QDir(path).removeRecursively() || QFileInfo::exists(path))
        return;
    if (!QDir().mkpath(path))
        qCWarning(lcCrash, "Error: failed to creat %s", QVCacheNames::kCacheFolderName);
}
} // namespace

[[noreturn]] void UncaughtExceptionHandler()
{
    if (!g_reporting) {
        g_reporting = 1;
        describeCurrentException();
        writeReport(g_exceptionName, g_exceptionReason);
    }
    // The report is written: SIGABRT must end the process without a second one.
    ::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void QVCrashReport::install()
{
    const QByteArray path = QFile::encodeName(reportFilePath());
    const QByteArray partial = path + ".partial";
    if (size_t(partial.size()) < kPathCapacity) {
        std::memcpy(g_reportPath, path.constData(), size_t(path.size()) + 1);
        std::memcpy(g_partialPath, partial.constData(), size_t(partial.size()) + 1);
    } else {
        g_reportPath[0] = '\0'; // reported on the console only
    }
    // The first backtrace() loads the unwinder, which allocates: done here, not in a dying process.
    ::backtrace(g_frames, 1);

    // A stack of its own, so that a stack overflow can still be reported.
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = kAltStackSize;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_handler = fatalSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (const FatalSignal &fatal : kFatalSignals)
        ::sigaction(fatal.number, &action, nullptr);
    std::set_terminate(UncaughtExceptionHandler);
}

QString QVCrashReport::reportFilePath()
{
    return platform::AppHome::libraryPath() + QLatin1Char('/') + crashKey(kReportFileName);
}

QString QVCrashReport::mailLinkWithName(const QString &name, const QString &reason,
                                        const QStringList &callStack)
{
    const QString body = QStringLiteral("感谢您的配合!<br><br><br>Error Detail:<br>%1<br>"
                                        "--------------------------<br>%2<br>"
                                        "---------------------<br>%3")
                             .arg(name, reason, callStack.join(QStringLiteral("<br>")));
    return QStringLiteral("mailto:%1?cc=%2&subject=Qindrabug报告&body=%3")
        .arg(QVConfigrationTool::value(QVConfigrationTool::kSupportMail),
             QVConfigrationTool::value(QVConfigrationTool::kSupportCcMail), body);
}

QUrl QVCrashReport::mailUrlWithLink(const QString &link)
{
    // The head up to the body keeps its delimiters. The body is the report's own text, where "&",
    // "=", "+", "%" or "#" stand for themselves: escaped one by one they cannot end the body early
    // or turn into something else in the mail program.
    static const QString kBodyField = QStringLiteral("&body=");
    const qsizetype body = link.indexOf(kBodyField);
    if (body < 0)
        return QUrl::fromEncoded(escapedAddressText(link), QUrl::StrictMode);
    const qsizetype bodyStart = body + kBodyField.size();
    return QUrl::fromEncoded(escapedAddressText(link.left(bodyStart)) +
                                 QUrl::toPercentEncoding(link.mid(bodyStart)),
                             QUrl::StrictMode);
}

bool QVCrashReport::collectLastReport(qint64 readLimit)
{
    QFile file(reportFilePath());
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcCrash).noquote() << "crash report" << file.fileName()
                                     << "could not be read:" << file.errorString();
        return false;
    }
    QString name;
    QString reason;
    QStringList callStack;
    const qint64 size = file.size();
    if (size <= readLimit) {
        QStringList lines = QString::fromUtf8(file.read(readLimit)).split(QLatin1Char('\n'));
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        name = lines.value(0);
        reason = lines.value(1);
        callStack = lines.mid(2);
    } else {
        // The name and the reason from the head, whole lines of the call stack from the tail.
        const QByteArray head = file.read(readLimit / 2);
        const QList<QByteArray> headLines = head.split('\n');
        name = QString::fromUtf8(headLines.value(0));
        if (headLines.size() > 2)
            reason = QString::fromUtf8(headLines.value(1));
        const qint64 tailSize = readLimit - readLimit / 2;
        QByteArray tail;
        if (file.seek(size - tailSize))
            tail = file.read(tailSize);
        tail = tail.mid(tail.indexOf('\n') + 1);
        QStringList tailLines = QString::fromUtf8(tail).split(QLatin1Char('\n'));
        while (!tailLines.isEmpty() && tailLines.last().isEmpty())
            tailLines.removeLast();
        const qint64 leftOut = size - tail.size() - (name.toUtf8().size() + 1) - (reason.toUtf8().size() + 1);
        callStack << QStringLiteral("... (%1 bytes left out) ...").arg(leftOut) << tailLines;
    }
    file.close();

    platform::UserDefaults &defaults = crashStore();
    defaults.setString(mailLinkWithName(name, reason, callStack),
                       crashKey(QVDefaultsKeys::kLastExceptionInfoKey));
    defaults.setBool(true, crashKey(QVDefaultsKeys::kFindLastExceptionKey));
    // Kept until the store holds it, so a failed write still offers the report next time.
    if (defaults.synchronizeNow())
        QFile::remove(reportFilePath());
    return true;
}

bool QVCrashReport::checkExceptionInfo()
{
    collectLastReport();
    platform::UserDefaults &defaults = crashStore();
    if (!defaults.boolForKey(crashKey(QVDefaultsKeys::kFindLastExceptionKey)))
        return false;
    // Once per crash, whatever the user answers.
    defaults.setBool(false, crashKey(QVDefaultsKeys::kFindLastExceptionKey));
    defaults.synchronize();
    emptyResponseCache();
    return true;
}

void QVCrashReport::alertViewClickedButtonAtIndex(int alertTag, int buttonIndex)
{
    if (alertTag != kOfferAlertTag)
        return;
    const QString link = crashStore().stringForKey(crashKey(QVDefaultsKeys::kLastExceptionInfoKey));
    // Answered once: the report is not kept in the settings for good.
    crashStore().removeObjectForKey(crashKey(QVDefaultsKeys::kLastExceptionInfoKey));
    crashStore().synchronize();
    if (buttonIndex != 0 || link.isEmpty())
        return;
    if (!platform::UrlOpener::openUrl(mailUrlWithLink(link)))
        qCInfo(lcCrash, "the crash report's mail link could not be opened");
}
