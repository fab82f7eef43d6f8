/*
 * Shows the user name unaltered as the label's text; a null label is skipped.
 */
#include "chatViews/UILabel_Prase.h"

#include "platform/ui/Label.h"

namespace UILabel_Prase {

void setTextWithUsername(platform::ui::Label *label, const QString &username)
{
    if (label)
        label->setText(username);
}

} // namespace UILabel_Prase
