#include "support/ExpectedWarnings.h"

#include <cstdio>
#include <map>

#include <QtGlobal>

#include <gtest/gtest.h>

namespace support {

namespace {
std::map<QString, int> &expected()
{
    static std::map<QString, int> fragments;
    return fragments;
}

// Noise of headless machines that says nothing about our code.
const QStringList kEnvironmentNoise = {
    QStringLiteral("This plugin does not support propagateSizeHints"),
    QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR"),
    QStringLiteral("QStandardPaths: runtime directory"),
    QStringLiteral("Could not connect to any X display"),
    QStringLiteral("propagateSizeHints"),
    QStringLiteral("This plugin does not support raise()"),
    QStringLiteral("This plugin does not support grabbing"),
    QStringLiteral("Fontconfig"),
    QStringLiteral("qt.multimedia"),
    // Qt Multimedia on a machine without a GPU or a sound server: video frames are converted on the
    // processor, and a movie plays without its sound.
    QStringLiteral("No RHI backend"),
    QStringLiteral("PulseAudioService"),
    QStringLiteral("libpng warning"),
    // Qt WebEngine on a machine without a GPU: pages render in software and work.
    QStringLiteral("No suitable graphics backend found"),
};

void handler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    fprintf(stderr, "%s\n", qPrintable(message));
    if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg)
        return;
    for (auto &[fragment, count] : expected()) {
        if (message.contains(fragment)) {
            ++count;
            return;
        }
    }
    for (const QString &noise : kEnvironmentNoise)
        if (message.contains(noise))
            return;
    ADD_FAILURE() << "unexpected Qt warning: " << message.toStdString();
    if (type == QtFatalMsg)
        abort();
}
} // namespace

void installWarningHandler()
{
    qInstallMessageHandler(handler);
}

ExpectWarning::ExpectWarning(const QString &fragment) : m_fragment(fragment)
{
    expected()[fragment] = 0;
}
ExpectWarning::~ExpectWarning()
{
    expected().erase(m_fragment);
}
int ExpectWarning::count() const
{
    return expected()[m_fragment];
}

} // namespace support
