// The JSON answer parser, both ways of treating member nulls.
#include "FuzzMain.h"

#include "platform/net/JsonTreeParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json = fuzz::bytes(data, size);
    platform::JsonTreeParser::parse(json);
    platform::JsonTreeParser::parse(json, platform::JsonTreeParser::MemberNulls::AsEmptyText);
    return 0;
}
