#pragma once

#include <vector>

#include <QImage>
#include <QString>
#include <QThreadPool>

#include "platform/ui/DrawnImageCache.h"

namespace platform::ui {

// Writes the drawings kept between runs (DrawnImageCache) on a thread of its own, one after another in
// the order they came, so that no drawing, and no frame, waits for the disk: a file is written whole and
// synced before it is renamed into place, which on a busy disk takes milliseconds each. While held, the
// writes wait in memory; the app's start holds them until its first frame is on screen. Whatever was
// handed over is written before the application goes, so a later run finds it.
class DrawnImageWriter
{
public:
    static DrawnImageWriter &shared();

    // Keeps `image` under `key` in `cache`, later; a write that fails is dropped (the drawing is made
    // again on a later run).
    void store(const DrawnImageCache &cache, const QString &key, const QImage &image);
    void hold();
    // Hands what was held to the writing thread.
    void release();
    bool isHeld() const { return m_held; }
    // Returns once everything handed over so far (not what is held) is on disk.
    void waitForWrites();

private:
    DrawnImageWriter();

    struct Write
    {
        DrawnImageCache cache;
        QString key;
        QImage image;
    };
    void start(Write write);

    QThreadPool m_thread;
    bool m_held = false;
    std::vector<Write> m_heldWrites;
};

} // namespace platform::ui
