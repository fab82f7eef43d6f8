#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

namespace sim {

// One part of a multipart body. A part without a file name is a text field.
struct SimPart
{
    QString name;
    QString fileName;
    bool hasFileName = false; // whether the part carried a filename attribute, even an empty one
    QString contentType;
    QByteArray data;
    // How many bytes the part had: data.size() as parsed, kept when a log entry lets the bytes go.
    qint64 size = 0;

    bool isFile() const { return hasFileName; }
};

// How much of a multipart body the parser takes before it gives up.
struct SimMultipartLimits
{
    int maxParts = 1000;
    // The header lines of one part, up to its empty line.
    qsizetype maxPartHeaderBytes = 8 * 1024;
};

struct SimMultipartResult
{
    enum class Status {
        Parsed,
        Malformed,          // no delimiter, a part without its header end or its closing delimiter
        TooManyParts,       // more than maxParts parts
        PartHeaderTooLarge, // a part's header lines run past maxPartHeaderBytes
    };

    Status status = Status::Malformed;
    QList<SimPart> parts; // every part when parsed; those read before the parser stopped otherwise

    bool parsed() const { return status == Status::Parsed; }
    // A body refused for its size rather than its form.
    bool pastLimits() const { return status == Status::TooManyParts || status == Status::PartHeaderTooLarge; }
};

// Splits a multipart/form-data body. Works on the bytes and the boundary alone (no request, no
// server), takes time linear in the body's size and stops at the first part past the limits, so
// a hostile body costs no more than its bytes.
class SimMultipartParser
{
public:
    // The boundary that a Content-Type header such as `multipart/form-data; boundary="xyZ"` names;
    // empty when it names none.
    static QByteArray boundaryOf(const QByteArray &contentType);
    // Reads `attribute="value"` or `attribute=value` from a header value; quoted values may hold ";".
    // Returns none when the attribute is absent.
    static std::optional<QString> headerAttribute(QByteArrayView header, QByteArrayView attribute);

    static SimMultipartResult parse(const QByteArray &body, const QByteArray &boundary,
                                    const SimMultipartLimits &limits = SimMultipartLimits());
};

} // namespace sim
