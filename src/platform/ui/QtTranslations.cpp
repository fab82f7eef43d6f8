/*
 * Swaps the translator that supplies Qt's own texts. One static QPointer remembers the installed
 * translator, so that a later install() or remove() can find it, and it becomes null by itself
 * when the application deletes its children. The new catalog is loaded before the old one is taken
 * out, so a failed install() leaves the current language in place.
 */
#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QTranslator>

namespace platform::ui {

namespace {
Q_LOGGING_CATEGORY(lcQtTranslations, "qindra.platform.translations", QtInfoMsg)

QPointer<QTranslator> &installedTranslator()
{
    static QPointer<QTranslator> translator;
    return translator;
}
} // namespace

bool QtTranslations::install(const QLocale &locale, const QString &folder)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    const QString where = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // A child of the application: it goes with it, never after it.
    auto *translator = new QTranslator(app);
    // "qt_<locale>" gathers the catalogs of Qt's modules (qtbase and the others).
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), where)) {
        qCWarning(lcQtTranslations).noquote() << "no translation of Qt for" << locale.name() << "in" << where
                                              << "- Qt's dialogs stay in English";
        // The application is already its parent, so without this each failed attempt would stay in
        // memory until the application ends.
        delete translator;
        return false;
    }
    remove();
    QCoreApplication::installTranslator(translator);
    installedTranslator() = translator;
    return true;
}

// Does nothing when no translator is installed, so install() can call it the first time too.
void QtTranslations::remove()
{
    if (QTranslator *translator = installedTranslator()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    installedTranslator() = nullptr;
}

} // namespace platform::ui
