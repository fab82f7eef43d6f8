#pragma once

#include <QStringList>

namespace platform::ui {

// Keeps the font families `families` out of the fonts the system offers text for the characters its own
// font lacks. An icon font draws its icons at private-use code points, so as a fallback it would turn any
// such character of a text (from a peer, from a server) into one of the app's icons. The app reaches its
// icon font by file only (Image::fromIconFontGlyph), never by family, so nothing else changes. Called once,
// before the first text is laid out; returns whether the system's font configuration took it.
bool keepOutOfTextFallback(const QStringList &families);

// A start's cheaper way to the same end. Points fontconfig at `file`, a configuration that includes the
// system's own and rejects the families to keep out: its first reading of the configuration (by the
// first text laid out, on whichever thread) leaves them out, and no second reading, which is what
// keepOutOfTextFallback costs, is needed. So that reading can happen on a worker while the GUI thread
// builds the first screen. Call before the QGuiApplication is made and before other threads run, as it
// sets the environment (which the programs the app starts inherit, to the same effect). Does nothing
// when the user named a configuration of their own (FONTCONFIG_FILE) or `file` is not there; returns
// whether it took `file`.
bool readFontConfigurationThrough(const QString &file);
// Whether this process's font configuration is read through the file readFontConfigurationThrough took.
bool fontConfigurationReadThrough();

} // namespace platform::ui
