#pragma once

namespace platform::ui {

// The machine's font list (fontconfig's configuration and caches, then Qt's families) is read once a
// process, under a lock, by the first text laid out on any thread. Read on a worker thread while the
// GUI thread does the start's other work, it is ready when the first screen lays out its text.
class FontListWarmUp
{
public:
    FontListWarmUp() = delete;
    // Starts the reading on a worker of the application's thread pool; the application's end calls it
    // off or waits for it before Qt goes. Call once, after the QGuiApplication is made.
    static void start();
};

} // namespace platform::ui
