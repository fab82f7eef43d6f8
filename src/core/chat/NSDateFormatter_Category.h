#pragma once

#include <QString>

#include "platform/foundation/DateFormatter.h"

// Date formatters of the chat screens: each call makes a new formatter in the current locale and the
// device's time zone; nothing is cached.
namespace NSDateFormatter_Category {

platform::DateFormatter dateFormatter();
platform::DateFormatter dateFormatterWithFormat(const QString &format);
// "yyyy-MM-dd HH:mm:ss"
platform::DateFormatter defaultDateFormatter();

} // namespace NSDateFormatter_Category
