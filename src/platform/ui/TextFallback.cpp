#include "platform/ui/TextFallback.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QFileInfo>

namespace platform::ui {

namespace {
constexpr char kConfigurationFileVariable[] = "FONTCONFIG_FILE";

QByteArray &fileReadThrough()
{
    static QByteArray file;
    return file;
}
} // namespace

bool keepOutOfTextFallback(const QStringList &families)
{
    // Qt takes its fallbacks from fontconfig's sorted list of every font it knows. A font fontconfig
    // rejects is in no list, and only the configuration's font set is built with the rejection: so the
    // machine's configuration is read again with the rule added, its fonts gathered (from fontconfig's
    // caches), and it becomes the current one, which Qt's next look-up uses.
    QString rule = QStringLiteral("<?xml version=\"1.0\"?><fontconfig><selectfont><rejectfont>");
    for (const QString &family : families)
        rule += QStringLiteral("<pattern><patelt name=\"family\"><string>%1</string></patelt></pattern>")
                    .arg(family.toHtmlEscaped());
    rule += QStringLiteral("</rejectfont></selectfont></fontconfig>");

    FcConfig *config = FcInitLoadConfig();
    if (!config)
        return false;
    const QByteArray text = rule.toUtf8();
    const bool taken = FcConfigParseAndLoadFromMemory(
                           config, reinterpret_cast<const FcChar8 *>(text.constData()), FcFalse) &&
                       FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    // The current configuration holds a reference of its own.
    FcConfigDestroy(config);
    return taken;
}

bool readFontConfigurationThrough(const QString &file)
{
    const QFileInfo info(file);
    if (qEnvironmentVariableIsSet(kConfigurationFileVariable) || !info.isFile())
        return false;
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    if (!qputenv(kConfigurationFileVariable, path))
        return false;
    fileReadThrough() = path;
    return true;
}

bool fontConfigurationReadThrough()
{
    return !fileReadThrough().isEmpty() && qgetenv(kConfigurationFileVariable) == fileReadThrough();
}

} // namespace platform::ui
