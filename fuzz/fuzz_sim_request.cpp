// The simulated server's request fields: the first line is the Content-Type header, the second the
// Cookie header, the rest the body, read as a form and as a multipart body.
#include "FuzzMain.h"

#include "SimRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> lines = fuzz::bytes(data, size).split('\n');
    const QByteArray contentType = lines.value(0);
    const QByteArray cookies = lines.value(1);
    const qsizetype bodyStart = contentType.size() + cookies.size() + 2;
    const QByteArray body =
        qsizetype(size) > bodyStart ? fuzz::bytes(data, size).mid(bodyStart) : QByteArray();

    sim::SimRequest request;
    request.cookies = sim::SimRequest::parseCookies(cookies);
    request.form = sim::SimRequest::parseUrlEncoded(body);
    if (const std::optional<QList<sim::SimPart>> parts = sim::SimRequest::parseMultipart(contentType, body))
        request.parts = *parts;
    request.values(QStringLiteral("name"));
    request.cookie(QStringLiteral("JSESSIONID"));
    return 0;
}
