#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// The app's images by name: the one table of icon-font glyphs, then our own drawings in the resources
// (":/images/<name>.svg" or ".png"; a name given with ".png" falls back to the SVG of the bare name).
// Framed pictures that screens stretch come back resizable, so they stretch by their caps.
// Installed as Image::named's provider by QVAppWiring::install().
class QVAppImages
{
public:
    struct Glyph
    {
        const char *name;
        char32_t codepoint; // in the packaged Material Icons font
        qreal size;         // points, square
        QColor color;
    };

    // The arrow of the "me" tab's about row, drawn as a table row's disclosure indicator.
    static constexpr const char *kAboutArrowName = "my_8";

    QVAppImages() = delete;

    // The glyph of that name drawn from the icon font, else the resource of that name; null when neither.
    static QImage imageNamed(const QString &name);
    static const QList<Glyph> &glyphs();
    static QString iconFontPath();
    // Registers imageNamed as the provider of Image::named.
    static void install();
};
