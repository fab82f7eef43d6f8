#include "platform/foundation/DeferredLibrary.h"

#include <dlfcn.h>

#include <QFile>
#include <QLoggingCategory>
#include <QStringList>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcDeferredLibrary, "platform.library", QtInfoMsg)
} // namespace

DeferredLibrary::DeferredLibrary(QString what, QString fileName, std::vector<const char *> symbols)
    : m_what(std::move(what)), m_fileName(std::move(fileName)), m_names(std::move(symbols))
{
}

bool DeferredLibrary::load()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_tried)
        return m_loaded;
    m_tried = true;
    // Kept open for the life of the process: what it hands out (states, documents) lives in it.
    void *handle = dlopen(QFile::encodeName(m_fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        m_error = QStringLiteral("could not load %1: %2").arg(m_fileName, QString::fromLocal8Bit(dlerror()));
    } else {
        std::vector<void *> found;
        QStringList missing;
        for (const char *name : m_names) {
            found.push_back(dlsym(handle, name));
            if (!found.back())
                missing << QString::fromLatin1(name);
        }
        if (missing.isEmpty()) {
            m_symbols = std::move(found);
            m_loaded = true;
            return true;
        }
        m_error = QStringLiteral("%1 lacks %2").arg(m_fileName, missing.join(QStringLiteral(", ")));
        dlclose(handle);
    }
    qCWarning(lcDeferredLibrary, "%s unavailable: %s", qPrintable(m_what), qPrintable(m_error));
    return false;
}

bool DeferredLibrary::isLoaded() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_loaded;
}

void *DeferredLibrary::symbol(std::size_t index) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Calling into a library that is not loaded is a fault in the caller: it stops here with a message
    // rather than jumping through a null pointer.
    if (!m_loaded || index >= m_symbols.size())
        qFatal("%s: symbol %zu asked for before the library was loaded", qPrintable(m_what), index);
    return m_symbols[index];
}

QString DeferredLibrary::errorString() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

void DeferredLibrary::setFileName(const QString &fileName)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_tried)
        m_fileName = fileName;
}

} // namespace platform
