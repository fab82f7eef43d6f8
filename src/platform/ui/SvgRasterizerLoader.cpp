#include "platform/ui/SvgRasterizerLoader.h"

#include <QObject>

#include "platform/ui/SvgRasterizer.h"

namespace platform::ui {

SvgRasterizerLoader::SvgRasterizerLoader(QStringList candidates)
    : m_module(
          QStringLiteral("SVG pictures"), std::move(candidates),
          [](QObject *object) { return qobject_cast<SvgRasterizer *>(object) != nullptr; }, kPathVariable)
{
}

SvgRasterizerLoader &SvgRasterizerLoader::shared()
{
    static SvgRasterizerLoader loader(defaultCandidates());
    return loader;
}

QStringList SvgRasterizerLoader::defaultCandidates()
{
    return PluginModule::defaultCandidates(kPathVariable, QStringLiteral(QINDRA_SVG_PLUGIN_FILE));
}

SvgRasterizer *SvgRasterizerLoader::rasterizer()
{
    // Pictures are drawn ahead on the thread pool: the first of them may come from any thread.
    const std::lock_guard<std::mutex> lock(m_mutex);
    return qobject_cast<SvgRasterizer *>(m_module.instance());
}

bool SvgRasterizerLoader::isLoaded() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_module.isLoaded();
}

} // namespace platform::ui
