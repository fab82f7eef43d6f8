/*
 * Holds the process's one front camera and creates the desktop one on demand when none is
 * installed. Installing another destroys the previous, so references from instance() end there.
 */
#include "platform/media/FrontCamera.h"

#include "platform/media/DesktopFrontCamera.h"

namespace platform::media {

namespace {
std::unique_ptr<FrontCamera> &installedFrontCamera()
{
    static std::unique_ptr<FrontCamera> camera;
    return camera;
}
} // namespace

FrontCamera &FrontCamera::instance()
{
    if (!installedFrontCamera())
        installedFrontCamera() = std::make_unique<DesktopFrontCamera>();
    return *installedFrontCamera();
}

void FrontCamera::setInstance(std::unique_ptr<FrontCamera> camera)
{
    installedFrontCamera() = std::move(camera);
}

} // namespace platform::media
