#pragma once

#include <QLocale>
#include <QString>

namespace platform::ui {

// Qt's own texts (the labels and buttons of its file dialog and message boxes, the edit menus of text
// fields) in the language of the app, from the translation catalogs Qt installs (on Debian the
// package qt6-translations-l10n); without them Qt speaks English in an app that speaks another.
class QtTranslations
{
public:
    QtTranslations() = delete;
    // Loads Qt's catalog for `locale` from `folder` (empty: where Qt keeps its translations) and
    // installs it in the application, which owns it from then on, in place of one installed before.
    // False, with a warning, when there is none for that locale.
    static bool install(const QLocale &locale, const QString &folder = {});
    // Takes the installed catalog out again; Qt speaks English.
    static void remove();
};

} // namespace platform::ui
