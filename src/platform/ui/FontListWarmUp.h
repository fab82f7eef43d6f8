#pragma once

namespace platform::ui {

// The machine's font list (fontconfig's configuration and caches, then Qt's families) is read once a
// process, under a lock, by the first text laid out on any thread. Read on worker threads while the GUI
// thread does the start's other work, it is ready when the first screen lays out its text.
class FontListWarmUp
{
public:
    FontListWarmUp() = delete;
    // Starts reading fontconfig's configuration and caches, on a thread of its own: the reading needs
    // no application, so it goes on beside the QGuiApplication's making. Call first thing in main,
    // once the environment that names the configuration is set, or not at all.
    static void startReadingConfiguration();
    // Starts Qt's reading of the families on a worker of the application's thread pool, after the
    // configuration's reading where that was started; the application's end calls it off or waits for
    // it before Qt goes. Call once, after the QGuiApplication is made.
    static void start();
};

} // namespace platform::ui
