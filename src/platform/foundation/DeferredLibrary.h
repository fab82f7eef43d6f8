#pragma once

#include <mutex>
#include <vector>

#include <QString>

namespace platform {

// A C library that is opened by its first user instead of at start, so that a start which never needs
// it does not map it (and what it pulls in). The file is opened once, for the life of the process, and
// every name in `symbols` must be found in it; until then, and when that fails, nothing may be called.
// Thread-safe.
class DeferredLibrary
{
public:
    // `what` names the library in the warning ("AMR-NB voice codec"); `fileName` is the file dlopen
    // takes (the shared-object name the build was made against, or a path).
    DeferredLibrary(QString what, QString fileName, std::vector<const char *> symbols);
    DeferredLibrary(const DeferredLibrary &) = delete;
    DeferredLibrary &operator=(const DeferredLibrary &) = delete;

    // Opens the file and finds every symbol on the first call; true when they can be used. A failure
    // is warned about once, naming the file and the reason, and every later call answers false at once.
    bool load();
    bool isLoaded() const;
    // The address of symbols[index]; only after load() has returned true.
    void *symbol(std::size_t index) const;
    // Why load() failed; empty before the first try and after a successful one.
    QString errorString() const;
    // The file the first load() opens instead of the one given; no effect once it has been tried.
    void setFileName(const QString &fileName);

private:
    mutable std::mutex m_mutex;
    QString m_what;
    QString m_fileName;
    std::vector<const char *> m_names;
    std::vector<void *> m_symbols;
    bool m_tried = false;
    bool m_loaded = false;
    QString m_error;
};

// The table of `library`'s functions that `fill` makes once the library has opened: made on the first
// call, the same one every later call; null, then and later, when the library did not open. One table a
// call site (`fill` is a lambda of its own there).
template <typename Functions, typename Fill>
const Functions *loadedFunctions(DeferredLibrary &library, Fill fill)
{
    static const Functions *loaded = [&]() -> const Functions * {
        if (!library.load())
            return nullptr;
        static Functions found;
        fill(found);
        return &found;
    }();
    return loaded;
}

} // namespace platform
