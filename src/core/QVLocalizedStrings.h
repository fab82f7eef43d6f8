#pragma once

#include <QString>

// The app's display texts by key, from the string table of the app bundle (resources/strings). A key
// the table lacks comes back as itself, so it shows on screen, and is reported as a warning.
class QVLocalizedStrings
{
public:
    static QString text(const QString &key);
};
