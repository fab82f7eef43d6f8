#include <csignal>
#include <cstdlib>
#include <ostream>
#include <stdexcept>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "core/QVCacheNames.h"
#include "core/QVConfigrationTool.h"
#include "core/QVCrashReport.h"
#include "core/QVDefaultsKeys.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

namespace {

// The child process reads what to do from these.
constexpr const char *kChildModeVariable = "QINDRA_CRASH_CHILD";
constexpr const char *kChildHomeVariable = "QINDRA_CRASH_HOME";

using support::defaults;

QString cacheFolder()
{
    return platform::AppHome::documentsPath() + QLatin1Char('/') +
           QString::fromLatin1(QVCacheNames::kCacheFolderName);
}

// Dies of SIGSEGV in any build. A store through a null pointer is undefined behaviour, which an
// optimising compiler may drop or turn into another trap, and a sanitizer build would catch it before
// the handler; the signal raised here reaches the handler as a fault does.
void dieOfSegmentationFault()
{
    ::raise(SIGSEGV);
}

// Only the crash tests below run this, in a process of their own: it installs the handler in an app
// home they chose and dies the way they asked.
TEST(QVCrashReportChild, DiesAsAsked)
{
    const QByteArray mode = qgetenv(kChildModeVariable);
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only as the child of the crash tests";
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    platform::AppHome::setRoot(qEnvironmentVariable(kChildHomeVariable));
    QVCrashReport::install();
    if (mode == "segv") {
        dieOfSegmentationFault();
    } else if (mode == "abort") {
        std::abort();
    } else if (mode == "exception") {
        // Test exceptions are not caught in the child, so this one reaches the terminate handler.
        throw std::runtime_error("索引越界 <index 7> & size 3\nsecond line");
    } else if (mode == "foreign") {
        throw 42;
    }
    FAIL() << "unknown mode " << mode.constData();
}

struct CrashCase
{
    const char *mode;
    QString name;
    QString reason;
};

void PrintTo(const CrashCase &c, std::ostream *os)
{
    *os << c.mode;
}

class QVCrashReportTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        platform::UrlOpener::setHandler([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        platform::UrlOpener::setHandler({});
        AppHomeFixture::TearDown();
    }

    // Runs the test binary's child test in `mode`; returns what it wrote to the console.
    QString crashChild(const char *mode)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildModeVariable), QString::fromLatin1(mode));
        environment.insert(QString::fromLatin1(kChildHomeVariable), homePath());
        // A sharded run must not shard the child away from its one test.
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=QVCrashReportChild.DiesAsAsked"),
                     QStringLiteral("--gtest_catch_exceptions=0")});
        EXPECT_TRUE(child.waitForFinished(60'000)) << "the child did not end";
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child did not die of a signal";
        return QString::fromUtf8(child.readAllStandardError());
    }

    QList<QUrl> m_opened;
};

class QVCrashReportCrashTest : public QVCrashReportTest, public ::testing::WithParamInterface<CrashCase>
{
};

// A process that dies of a fatal signal or an uncaught exception leaves a report that the next
// start turns into the mail link with the name, the one-line reason and the call stack, offered
// once. Would catch a handler that is not installed or writes nothing, a report lost in the
// conversion, a second offer for the same crash and a link in the wrong form.
TEST_P(QVCrashReportCrashTest, NextStartOffersTheReport)
{
    const CrashCase &c = GetParam();
    const QString console = crashChild(c.mode);
    EXPECT_TRUE(console.contains(QStringLiteral("CRASH: ") + c.name)) << console.toStdString();
    EXPECT_TRUE(console.contains(QStringLiteral("Stack Trace:")));
    ASSERT_TRUE(QFile::exists(QVCrashReport::reportFilePath()));

    EXPECT_TRUE(QVCrashReport::checkExceptionInfo());
    EXPECT_FALSE(QFile::exists(QVCrashReport::reportFilePath()));
    EXPECT_FALSE(defaults().boolForKey(QVDefaultsKeys::kFindLastExceptionKey));
    const QString link = defaults().stringForKey(QVDefaultsKeys::kLastExceptionInfoKey);
    const QString prefix =
        QStringLiteral("mailto:support@qindra-bureau.cn?cc=bugs@qindra-bureau.cn"
                       "&subject=Qindrabug报告&body=感谢您的配合!<br><br><br>Error Detail:<br>") +
        c.name + QStringLiteral("<br>--------------------------<br>") + c.reason +
        QStringLiteral("<br>---------------------<br>");
    EXPECT_TRUE(link.startsWith(prefix)) << link.toStdString();
    const QStringList frames = link.mid(prefix.size()).split(QStringLiteral("<br>"));
    EXPECT_GE(frames.size(), 3) << "the call stack is missing";
    EXPECT_TRUE(link.contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName()))
        << "the stack names no frame of the program";

    EXPECT_FALSE(QVCrashReport::checkExceptionInfo()) << "offered twice for one crash";
}

INSTANTIATE_TEST_SUITE_P(
    Deaths, QVCrashReportCrashTest,
    ::testing::Values(CrashCase{"segv", QStringLiteral("SIGSEGV"), QStringLiteral("Segmentation fault")},
                      CrashCase{"abort", QStringLiteral("SIGABRT"), QStringLiteral("Aborted")},
                      CrashCase{"exception", QStringLiteral("std::runtime_error"),
                                QStringLiteral("索引越界 <index 7> & size 3 second line")},
                      CrashCase{"foreign", QStringLiteral("int"), QString()}));

// The offer's answers: "取消" opens nothing and drops the report without offering it again; a later
// crash (during the start that made the offer) overwrites it and is offered; "提交" opens the link
// escaped so that the mail program receives copy, subject and body intact. The response cache is
// emptied after every crash. Would catch an unescaped or cut link, a "取消" that sends, a stale report
// sent after a new crash and a cache that survives the crash.
TEST_F(QVCrashReportTest, AnswersToTheOfferAndALaterCrash)
{
    QDir().mkpath(cacheFolder());
    QFile stale(cacheFolder() + QStringLiteral("/answer.cache"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("cached");
    stale.close();

    crashChild("segv");
    ASSERT_TRUE(QVCrashReport::checkExceptionInfo());
    EXPECT_TRUE(QDir(cacheFolder()).exists());
    EXPECT_TRUE(QDir(cacheFolder()).isEmpty());
    const QString first = defaults().stringForKey(QVDefaultsKeys::kLastExceptionInfoKey);

    QVCrashReport::alertViewClickedButtonAtIndex(QVCrashReport::kOfferAlertTag, 1);
    QVCrashReport::alertViewClickedButtonAtIndex(0, 0);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_FALSE(QVCrashReport::checkExceptionInfo());
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kLastExceptionInfoKey))
        << "an answered report must not stay in the settings";

    crashChild("exception");
    ASSERT_TRUE(QVCrashReport::checkExceptionInfo());
    const QString second = defaults().stringForKey(QVDefaultsKeys::kLastExceptionInfoKey);
    EXPECT_NE(second, first);

    QVCrashReport::alertViewClickedButtonAtIndex(QVCrashReport::kOfferAlertTag, 0);
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kLastExceptionInfoKey));
    defaults().reload();
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kLastExceptionInfoKey)) << "removed from the file too";
    const QUrl url = m_opened.first();
    const QByteArray encoded = url.toEncoded();
    for (const char *unescaped : {" ", "<", ">", "#", "\n"})
        EXPECT_FALSE(encoded.contains(unescaped)) << unescaped;
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("support@qindra-bureau.cn"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("cc")), QStringLiteral("bugs@qindra-bureau.cn"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Qindrabug报告"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              second.mid(second.indexOf(QStringLiteral("&body=")) + 6))
        << "the body must arrive whole, its \"&\" included";
}

// The link is built from the configured addresses, and the report's "%", "#", "&", "=" and "+" stay
// text when escaped. Would catch built-in addresses and a report text that turns into escapes, a
// fragment or further fields.
TEST_F(QVCrashReportTest, LinkUsesTheConfiguredAddressesAndKeepsTheText)
{
    QVConfigrationTool::setValue(QVConfigrationTool::kSupportMail, QStringLiteral("desk@example.org"));
    QVConfigrationTool::setValue(QVConfigrationTool::kSupportCcMail, QStringLiteral("dev@example.org"));
    const QString link =
        QVCrashReport::mailLinkWithName(QStringLiteral("Fault"), QStringLiteral("100%25 #1 a=b&c+d"),
                                        {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(link, QStringLiteral(
                        "mailto:desk@example.org?cc=dev@example.org&subject=Qindrabug报告&body="
                        "感谢您的配合!<br><br><br>Error Detail:<br>Fault<br>--------------------------<br>"
                        "100%25 #1 a=b&c+d<br>---------------------<br>a<br>b"));
    const QUrlQuery query(QVCrashReport::mailUrlWithLink(link));
    EXPECT_TRUE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)
                    .contains(QStringLiteral("100%25 #1 a=b&c+d")));
}

// A report of 200 MB (not one of ours: damaged, or written by something else) took 1.5 GB and 15 s
// at the start and stayed in the settings. The start reads at most the read limit: the name and the
// reason from the head, whole lines of the stack from the tail, and a note of what was left out.
// The file here is sparse: its hole costs no disk and no time to write. Would catch a reader that
// reads the whole file (the stored link would be megabytes long) or loses the head or the tail.
TEST_F(QVCrashReportTest, HugeReportIsReadAsItsHeadAndTail)
{
    constexpr qint64 kHuge = 200LL * 1024 * 1024;
    constexpr qint64 kLimit = 4096;
    QFile report(QVCrashReport::reportFilePath());
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write("SIGSEGV\nSegmentation fault\nframe-first\n");
    ASSERT_TRUE(report.resize(kHuge));
    ASSERT_TRUE(report.seek(kHuge));
    report.write("\nframe-before-last\nframe-last\n");
    report.close();

    ASSERT_TRUE(QVCrashReport::collectLastReport(kLimit));
    const QString link = defaults().stringForKey(QVDefaultsKeys::kLastExceptionInfoKey);
    EXPECT_LT(link.toUtf8().size(), 2 * kLimit);
    EXPECT_TRUE(link.contains(QStringLiteral("<br>SIGSEGV<br>"))) << link.left(300).toStdString();
    EXPECT_TRUE(link.contains(QStringLiteral("<br>Segmentation fault<br>")));
    EXPECT_TRUE(link.endsWith(QStringLiteral("<br>frame-before-last<br>frame-last")))
        << link.right(100).toStdString();
    EXPECT_TRUE(link.contains(QStringLiteral("bytes left out")));
    EXPECT_FALSE(QFile::exists(QVCrashReport::reportFilePath()));

    // A report within the limit is taken whole.
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write("Fault\nreason\nframe-1\nframe-2\n");
    report.close();
    ASSERT_TRUE(QVCrashReport::collectLastReport(kLimit));
    EXPECT_EQ(defaults().stringForKey(QVDefaultsKeys::kLastExceptionInfoKey),
              QVCrashReport::mailLinkWithName(QStringLiteral("Fault"), QStringLiteral("reason"),
                                              {QStringLiteral("frame-1"), QStringLiteral("frame-2")}));
}

// Without a recorded crash the start offers nothing and leaves the cache alone.
TEST_F(QVCrashReportTest, NoCrashNoOffer)
{
    QDir().mkpath(cacheFolder());
    QFile kept(cacheFolder() + QStringLiteral("/answer.cache"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    EXPECT_FALSE(QVCrashReport::checkExceptionInfo());
    EXPECT_TRUE(QFile::exists(kept.fileName()));
}

} // namespace
