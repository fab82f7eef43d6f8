#pragma once

// What every fuzz target shares: a core application (some readers use Qt's event and settings
// machinery) and quiet Qt logging, so that a run prints the fuzzer's own lines only. A fatal message
// still aborts, which the fuzzer keeps as a crash.

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QCoreApplication>

namespace fuzz {

inline void dropMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "%s\n", qPrintable(message));
        abort();
    }
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler(fuzz::dropMessage);
    static QCoreApplication app(*argc, *argv);
    return 0;
}
