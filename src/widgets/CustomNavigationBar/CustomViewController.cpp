/*
 * Gives screens their common services: a navigation bar, one current request client, a per-user
 * file cache, error notices and timers. viewDidLoad() creates the bar and starts watching the
 * view's window, so the bar setters work only after it; they go through checkNaviBar() first. New
 * clients come from httpClientWithView(), which cancels the previous one. The cache methods share
 * cacheFilePath(), whose result depends on who is signed in at the time of the call. Timers are
 * booked under the address of m_timerTarget, so leaving the window or teardown can cancel them
 * together.
 */
#include "widgets/CustomNavigationBar/CustomViewController.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "core/HSHttpClient.h"
#include "core/QVCacheNames.h"
#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/View.h"
#include "widgets/CustomNavigationBar/AppAssert.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"

using platform::Scheduler;
using platform::ui::Button;
using platform::ui::StatusBarNotice;
using platform::ui::View;

Q_LOGGING_CATEGORY(lcResponseCache, "qindra.widgets.cache")

namespace {
// The dot counts here although a single dot does not make a name need escaping: it is replaced
// only once escapedCacheName() has found another reason to escape the name.
bool needsEscape(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('%') ||
           c == QLatin1Char('.') || c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// Plain names (no path separator, no "..", no "%", no control character) stay as they are, so caches
// written before names were checked are found again; the escaped form always holds a "%", so it never
// meets a plain name.
QString escapedCacheName(const QString &name)
{
    // "news.v2" is plain and comes back unchanged. "a/b.c" becomes "a%2Fb%2Ec", and "a..b" becomes
    // "a%2E%2Eb".
    const bool plain = !name.contains(QLatin1String("..")) &&
                       std::none_of(name.begin(), name.end(),
                                    [](QChar c) { return c != QLatin1Char('.') && needsEscape(c); });
    if (plain)
        return name;
    QString escaped;
    escaped.reserve(name.size() + 8);
    // The characters that need escaping all have codes below 0x80, so two hex digits are enough.
    // Because "%" itself turns into "%25", two different names cannot end up with the same escaped
    // form.
    for (const QChar c : name) {
        if (needsEscape(c))
            escaped += QLatin1Char('%') +
                       QString::number(int(c.unicode()), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            escaped += c;
    }
    return escaped;
}
} // namespace

CustomViewController::CustomViewController(QObject *parent) : ViewController(parent) {}

// Stops what could still call into the screen: the request first, then the timers, then delayed
// calls and observers. These last may be registered under two addresses, this class's own and that
// of the most derived object. The second must have been stored earlier, because by now the derived
// parts are gone and a dynamic_cast would yield only this class's address.
CustomViewController::~CustomViewController()
{
    cancelAllHTTPRequest();
    invalidateAllTimers();
    UtilityFunc::cancelPerformRequestAndNotification(this);
    if (m_ownerAddress && m_ownerAddress != static_cast<const void *>(this))
        UtilityFunc::cancelPerformRequestAndNotification(m_ownerAddress);
}

// ---- view ---------------------------------------------------------------------------------------------

void CustomViewController::viewDidLoad()
{
    // The bar is created here, so a derived screen that touches its title or buttons before
    // calling this method only trips the bar guard.
    ViewController::viewDidLoad();
    // dynamic_cast to a void pointer gives the start of the complete object, whatever the order of
    // its base classes.
    m_ownerAddress = dynamic_cast<const void *>(this);
    View *screenView = view();
    m_naviBar = new CustomNaviBarView(QRectF(QPointF(0, 0), CustomNaviBarView::barSize()));
    m_naviBar->setM_viewCtrlParent(this);
    screenView->addSubview(m_naviBar);
    showBarShadowView(true);
    // Ties the timers to the view's stay in the window; see viewWindowChanged().
    connect(screenView, &View::windowChanged, this, &CustomViewController::viewWindowChanged);
}

void CustomViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_ownerAddress = dynamic_cast<const void *>(this);
    // Subviews that a derived screen added after the bar would cover it, so a visible bar is
    // raised again at each appearance. A hidden one keeps its place.
    if (m_naviBar && !m_naviBar->isHidden())
        view()->bringSubviewToFront(m_naviBar);
}

// Only leaving the window has an effect. Coming back restarts nothing, so a screen has to schedule
// its timers again.
void CustomViewController::viewWindowChanged(bool inWindow)
{
    if (!inWindow)
        invalidateAllTimers();
}

// ---- navigation bar -----------------------------------------------------------------------------------

bool CustomViewController::checkNaviBar(const char *method) const
{
    // A caller must skip its work on false, since m_naviBar is null then. For the title setter the
    // reported text is "-[CustomViewController setNaviBarTitle:]".
    if (m_naviBar)
        return true;
    AppAssert::stop(QStringLiteral("-[CustomViewController %1]").arg(QLatin1String(method)));
    return false;
}

void CustomViewController::setNaviBarTitle(const QString &title)
{
    if (checkNaviBar("setNaviBarTitle:"))
        m_naviBar->setTitle(title);
}

void CustomViewController::setNaviBarTitleColor(const QColor &color)
{
    if (checkNaviBar("setNaviBarTitleColor:"))
        m_naviBar->setTitleColor(color);
}

void CustomViewController::setNaviBarLeftBtn(Button *button)
{
    // With no bar to take it over, a button without a parent would leak, so it is deleted here, on
    // a later turn of the event loop. A button that has a parent is left to that parent.
    if (checkNaviBar("setNaviBarLeftBtn:"))
        m_naviBar->setLeftBtn(button);
    else if (button && !button->parent())
        button->deleteLater();
}

void CustomViewController::setNaviBarRightBtn(Button *button)
{
    if (checkNaviBar("setNaviBarRightBtn:"))
        m_naviBar->setRightBtn(button);
    else if (button && !button->parent())
        button->deleteLater();
}

void CustomViewController::setNaviBarRightBtn(Button *button, const QRectF &frame)
{
    // Ownership follows the same rule as in the setters without a frame.
    if (checkNaviBar("setNaviBarRightBtn:frame:"))
        m_naviBar->setRightBtn(button, frame);
    else if (button && !button->parent())
        button->deleteLater();
}

void CustomViewController::hideNaviBarLineView(bool hide)
{
    if (checkNaviBar("hideNaviBarLineView:"))
        m_naviBar->hideLineView(hide);
}

void CustomViewController::hideNaviBar(bool hide)
{
    if (m_naviBar)
        m_naviBar->setHidden(hide);
}

void CustomViewController::showBarShadowView(bool show)
{
    Q_UNUSED(show) // the bar draws no shadow; screens still call this
}

// ---- requests -----------------------------------------------------------------------------------------

HSHttpClient *CustomViewController::httpClientWithView(QObject *onView, bool showHUD,
                                                       const QString &HUDString)
{
    // The old request has to end before its client is replaced. The pointer returned belongs to
    // the screen and is valid only until the next client is made or cancelAllHTTPRequest() runs,
    // so callers should not keep it.
    cancelAllHTTPRequest();
    m_httpClient = std::make_unique<HSHttpClient>(onView, showHUD, HUDString);
    return m_httpClient.get();
}

HSHttpClient *CustomViewController::httpClientshowHUD(bool showHUD, const QString &HUDString)
{
    return httpClientWithView(view(), showHUD, HUDString);
}

HSHttpClient *CustomViewController::httpClientInit()
{
    return httpClientWithView(view(), false, QString());
}

void CustomViewController::cancelAllHTTPRequest()
{
    // The member is emptied before the cancel starts. If cancelling leads back into this method,
    // the second call finds no client and returns, and a client made meanwhile is not dropped by
    // this call.
    if (!m_httpClient)
        return;
    // Dropped only after the cancel returns: the client may still be on the stack of its own report.
    std::unique_ptr<HSHttpClient> client = std::move(m_httpClient);
    client->cancelHTTPRequest();
}

// ---- response cache -----------------------------------------------------------------------------------

QString CustomViewController::cacheFolderPath()
{
    return QDir(platform::AppHome::documentsPath())
        .filePath(QString::fromLatin1(QVCacheNames::kCacheFolderName));
}

QString CustomViewController::cacheFileName(const QString &localCacheFileName)
{
    // The user is looked up at each call and not remembered, so the same cache name leads to
    // another file as soon as someone else signs in.
    const bool teacher = QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher;
    // The name is filled in last on purpose. An escaped name can hold text such as "%2F", which a
    // later arg() would take for a place marker. For the name "news" and user 5 the result is
    // "t5_news" for a teacher and "5_news" otherwise.
    return QStringLiteral("%1%2_%3")
        .arg(teacher ? QStringLiteral("t") : QString())
        .arg(QVUserTool::currentUserId())
        .arg(escapedCacheName(localCacheFileName));
}

QString CustomViewController::cacheFilePath(const QString &localCacheFileName)
{
    return QDir(cacheFolderPath()).filePath(cacheFileName(localCacheFileName));
}

void CustomViewController::creatCache(const QVariant &object, const QString &localCacheFileName)
{
    // The folder is made by the start-up and the clear-cache setting only; without it nothing is stored.
    if (!QFileInfo(cacheFolderPath()).isDir())
        return;
    platform::KeyedArchive::archiveRootObject(object, cacheFilePath(localCacheFileName));
}

QVariant CustomViewController::cacheWithLocalCacheFileName(const QString &localCacheFileName)
{
    const QString path = cacheFilePath(localCacheFileName);
    platform::KeyedArchive::ReadResult stored = platform::KeyedArchive::readFile(path);
    // Three of the four outcomes give the caller the same invalid QVariant; they differ in what is
    // logged and in whether the file survives. Only a corrupt file is deleted.
    switch (stored.status) {
    case platform::KeyedArchive::ReadResult::Status::Missing:
        return QVariant();
    case platform::KeyedArchive::ReadResult::Status::Unreadable:
        // Not a sign of damage (a permission, a disk error): not used, and left for whoever can read it.
        qCWarning(lcResponseCache).noquote() << "response cache" << path << "could not be read ("
                                             << stored.error << "); not used and left as it is";
        return QVariant();
    case platform::KeyedArchive::ReadResult::Status::Corrupt:
        // Cut short or foreign: never trusted, and removed so the next answer writes a sound one.
        qCWarning(lcResponseCache).noquote()
            << "response cache" << QFileInfo(path).fileName() << "does not decode; removed";
        QFile::remove(path);
        return QVariant();
    case platform::KeyedArchive::ReadResult::Status::Read:
        break;
    }
    // Returning a member does not move it by itself; without std::move the QVariant would be
    // copied.
    return std::move(stored.value);
}

void CustomViewController::deleteCacheWithLocalCacheFileName(const QString &localCacheFileName)
{
    const QString path = cacheFilePath(localCacheFileName);
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

// ---- notices ------------------------------------------------------------------------------------------

const QColor &CustomViewController::errorNoticeColor()
{
    // Red 0.588, green 0.118, blue 0 of the design, in 0-255 steps.
    static const QColor color = platform::ui::rgb(150, 30, 0);
    return color;
}

void CustomViewController::showErrorMsgWithMessage(const QString &message)
{
    StatusBarNotice *notice =
        StatusBarNotice::showMessage(message, kErrorNoticeSeconds, StatusBarNotice::Style::Error);
    // The colour is set after the notice has been created with the Error style, so that it
    // replaces the style's own. The check covers a call that yields no notice.
    if (notice)
        notice->setBackgroundColor(errorNoticeColor());
}

void CustomViewController::showErrorMsgWithStyle(int style)
{
    Q_UNUSED(style)
    showErrorMsgWithMessage(QString::fromUtf8(kNetworkErrorText));
}

// ---- timers -------------------------------------------------------------------------------------------

Scheduler::TaskId CustomViewController::scheduledTimer(qint64 intervalMSecs, bool repeats,
                                                       std::function<void()> fire)
{
    // An empty function schedules nothing and gives 0, which invalidateTimer() ignores, so a
    // caller can store the id and pass it back without a test of its own.
    if (!fire)
        return 0;
    Scheduler &scheduler = Scheduler::instance();
    return repeats ? scheduler.every(&m_timerTarget, intervalMSecs, std::move(fire))
                   : scheduler.after(&m_timerTarget, intervalMSecs, std::move(fire));
}

void CustomViewController::invalidateTimer(Scheduler::TaskId timer)
{
    if (timer != 0)
        Scheduler::instance().cancel(timer);
}

void CustomViewController::invalidateAllTimers()
{
    // Cancels by the address of m_timerTarget, so delayed calls aimed at the screen itself go on;
    // those end only in the destructor.
    Scheduler::instance().cancelAll(&m_timerTarget);
}

int CustomViewController::activeTimerCount() const
{
    // Counts what is booked under m_timerTarget and leaves out delayed calls aimed at the screen.
    return Scheduler::instance().pendingCount(&m_timerTarget);
}
