/*
 * Pairs an error code with a key's looked-up text, keeping the raw key beside it.
 */
#include "chatViews/IMDeviceError.h"

#include "core/QVLocalizedStrings.h"

IMDeviceError IMDeviceError::make(int code, const char *key)
{
    return {code, QVLocalizedStrings::text(QLatin1String(key)), QLatin1String(key)};
}
