/*
 * Judges expiry by the day count to today; a count of 0 still reads as open.
 */
#include "core/region/QVAdviceExpiry.h"

#include "core/TimeSeparate.h"
#include "core/VariantValue.h"

bool QVAdviceExpiry::isExpired(const QVariant &endDate)
{
    return TimeSeparate::calculateDayNymberToToday(VariantValue::textValue(endDate)) > 0;
}
