#pragma once

#include <functional>
#include <memory>
#include <ostream>

#include <QColor>
#include <QJsonDocument>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/QVAppWiring.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/ExpectedWarnings.h"
#include "widgets/CustomNavigationBar/AppAssert.h"

namespace widgets_test {

// Declares the two log lines of a failed bar guard (the marker and the assertion) as expected.
struct ExpectBarGuard
{
    support::ExpectWarning marker{QStringLiteral("APP_ASSERT_STOP")};
    support::ExpectWarning failure{QStringLiteral("Assertion failure")};
};

// Each test gets its own app home with the app's wiring installed, and the guards' failures collected
// instead of stopping anything.
class WidgetsFixture : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        QVAppWiring::install();
        AppAssert::setHandler([this](const QString &description) { asserts << description; });
    }
    void TearDown() override
    {
        window.reset();
        AppAssert::setHandler({});
        support::AppHomeFixture::TearDown();
    }

    // A shown key window of the phone size; the main screen takes its size.
    platform::ui::Window *showWindow(const QSizeF &size = QSizeF(375, 667))
    {
        window = std::make_unique<platform::ui::Window>(size);
        window->makeKeyAndVisible();
        return window.get();
    }

    // The session as the sign-in leaves it, for the parts the frame reads: the type and the record
    // whose "id" is the current user id.
    static void signInAs(int userType, qint64 id, const QVariantList &classes = {})
    {
        platform::UserDefaults &store = platform::UserDefaults::standardUserDefaults();
        store.setInteger(userType, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
        const QVariantMap record{{QStringLiteral("id"), id}};
        store.setObject(record, QString::fromLatin1(userType == QVUserTool::kUserTypeTeacher
                                                        ? QVDefaultsKeys::kCurrentTeacherInfoKey
                                                        : QVDefaultsKeys::kCurrentParentsInfoKey));
        if (userType == QVUserTool::kUserTypeTeacher)
            store.setObject(classes, QString::fromLatin1(QVDefaultsKeys::kCurrentClassInfoKey));
    }
    static void signOut()
    {
        platform::UserDefaults &store = platform::UserDefaults::standardUserDefaults();
        store.removeObjectForKey(QString::fromLatin1(QVDefaultsKeys::kCurrentParentsInfoKey));
        store.setInteger(QVUserTool::kUserTypeSignedOut,
                         QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
    }

    // A tap in the middle of a widget of the shown window.
    static void tap(QWidget *widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    std::unique_ptr<platform::ui::Window> window;
    QStringList asserts;
};

} // namespace widgets_test
