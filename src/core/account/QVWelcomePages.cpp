/*
 * Decides whether the welcome pages are due and does the arithmetic of their paging. markSeen
 * stores the application's version, and isDue compares against it, so the pages become due again
 * when the version changes. The offset functions keep no state and take x and the page width in
 * the same unit.
 */
#include "core/account/QVWelcomePages.h"

#include <cmath>

#include <QCoreApplication>

#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"

namespace {
platform::UserDefaults &welcomeDefaults()
{
    return platform::UserDefaults::standardUserDefaults();
}
} // namespace

QString QVWelcomePages::appVersion()
{
    return QCoreApplication::applicationVersion();
}

bool QVWelcomePages::isDue()
{
    const QString key = QString::fromLatin1(QVDefaultsKeys::kWelcomeVersionKey);
    return !welcomeDefaults().hasKey(key) || welcomeDefaults().stringForKey(key) != appVersion();
}

void QVWelcomePages::markSeen()
{
    welcomeDefaults().setString(appVersion(), QString::fromLatin1(QVDefaultsKeys::kWelcomeVersionKey));
    welcomeDefaults().synchronize();
}

bool QVWelcomePages::showsAccountButtons()
{
    return QVUserTool::currentUserType() == QVUserTool::kUserTypeSignedOut;
}

QString QVWelcomePages::pictureName(int index)
{
    return QStringLiteral("p%1").arg(index + 1);
}

int QVWelcomePages::pageForOffset(qreal x, qreal width)
{
    if (width <= 0)
        return 0;
    // On pages 320 wide, offset 470 is still page 1 and 480, exactly halfway, is page 2.
    return int(std::lround(x / width));
}

qreal QVWelcomePages::slideDistance(qreal x, qreal width)
{
    // With width 320 the fourth page starts at 960, so offset 1000 gives -40.
    const qreal lastPageStart = (kPageCount - 1) * width;
    return x > lastPageStart ? lastPageStart - x : 0;
}

bool QVWelcomePages::isPastLastPage(qreal x, qreal width)
{
    return width > 0 && x >= kPageCount * width;
}

std::optional<qreal> QVWelcomePages::tapTarget(qreal x, qreal width)
{
    // With width 320, offset 640 leads to 960, and from 960 on there is no target.
    if (width <= 0 || x / width >= kPageCount - 1)
        return std::nullopt;
    return x + width;
}

QPointF QVWelcomePages::pageControlCenter(const QSizeF &size)
{
    const qreal above = size.height() <= kSmallScreenHeight ? 115 : 130;
    return QPointF(size.width() / 2, size.height() - above);
}
