#pragma once

#include <QStringList>

namespace platform::ui {

// Keeps the font families `families` out of the fonts the system offers text for the characters its own
// font lacks. An icon font draws its icons at private-use code points, so as a fallback it would turn any
// such character of a text (from a peer, from a server) into one of the app's icons. The app reaches its
// icon font by file only (Image::fromIconFontGlyph), never by family, so nothing else changes. Called once,
// before the first text is laid out; returns whether the system's font configuration took it.
bool keepOutOfTextFallback(const QStringList &families);

} // namespace platform::ui
