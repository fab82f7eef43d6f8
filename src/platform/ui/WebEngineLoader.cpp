#include "platform/ui/WebEngineLoader.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>

#include "platform/ui/WebEngine.h"

QT_BEGIN_NAMESPACE
// QtGui's setter of the context that GL contexts share with (exported for the web engine, which calls
// it too; the getter is public as QOpenGLContext::globalShareContext).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace platform::ui {

namespace {
QOpenGLContext *g_shareContext = nullptr;

void deleteShareContext()
{
    if (QOpenGLContext::globalShareContext() == g_shareContext)
        qt_gl_set_global_share_context(nullptr);
    delete g_shareContext;
    g_shareContext = nullptr;
}

// Qt WebEngine shares its GL resources through the context that Qt's own contexts share with: it warns
// on loading when there is none and crashes as it starts. Qt makes that context as the application
// starts when asked to (Qt::AA_ShareOpenGLContexts), which on a display loads and sets up the GL driver
// (tens of ms and of MB) in every start, also the many that show no page. So it is made here, once,
// before the engine is loaded. Without GL (a headless platform) it stays invalid, and the engine draws
// in software.
void makeShareContextForEngine()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ||
        QOpenGLContext::globalShareContext())
        return;
    g_shareContext = new QOpenGLContext;
    g_shareContext->setFormat(QSurfaceFormat::defaultFormat());
    g_shareContext->create();
    qt_gl_set_global_share_context(g_shareContext);
    // Post routines run last first: the engine, which adds its own as it starts, is gone by then.
    qAddPostRoutine(deleteShareContext);
}
} // namespace

// The build names the plugin's file.
const char *const WebEngineLoader::kFileName = QINDRA_WEB_ENGINE_PLUGIN_FILE;

WebEngine *WebEngineLoader::engine()
{
    if (!isLoaded())
        makeShareContextForEngine();
    return instance();
}

} // namespace platform::ui
