/*
 * Stores a transfer state and uses it as an index into the list of image names.
 */
#include "resources/QVDownloadButton.h"

#include "platform/ui/Image.h"

void QVDownloadButton::setButtonState(unsigned state)
{
    m_buttonState = state;
    // Without a list the current image stays; with one, a state beyond its end yields an empty
    // name and clears the image.
    if (m_imageNameArr.isEmpty())
        return;
    const QString name = m_imageNameArr.value(int(state));
    setImage(name.isEmpty() ? QImage() : platform::ui::Image::named(name));
}
