#pragma once

#include <QString>

namespace platform::ui {
class Label;
}

// A user's name on a label of the sample rows: the user name itself.
namespace UILabel_Prase {

void setTextWithUsername(platform::ui::Label *label, const QString &username);

} // namespace UILabel_Prase
