#include "platform/net/JsonTreeParser.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace platform {

namespace {

// Keys up to this size are remembered by their raw bytes, so the same key in every row of a list
// shares one string instead of allocating a new one per row.
constexpr qsizetype kCachedKeyMaxBytes = 48;
constexpr std::size_t kKeySlots = 256;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One UTF-8 sequence whose lead byte is at p (>= 0x80); -1 for what is no valid UTF-8: a stray or
// cut sequence, an overlong form, a surrogate, a value past U+10FFFF.
qint32 decodeUtf8(const uchar *&p, const uchar *end)
{
    const uchar lead = *p;
    int extra = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return -1;
    }
    if (end - p <= extra)
        return -1;
    for (int i = 1; i <= extra; ++i) {
        const uchar next = p[i];
        if ((next & 0xC0) != 0x80)
            return -1;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return -1;
    p += extra + 1;
    return qint32(code);
}

// Whether d is a whole number that a qint64 holds exactly, as QJsonDocument stores such numbers.
bool wholeNumber(double d, qint64 *whole)
{
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (!std::isfinite(d) || d < -kTwoTo63 || d >= kTwoTo63)
        return false;
    *whole = qint64(d);
    return double(*whole) == d;
}

class Reader
{
public:
    Reader(QByteArrayView json, bool emptyMemberNulls)
        : m_pos(json.data()), m_end(json.data() + json.size()), m_emptyMemberNulls(emptyMemberNulls)
    {
    }

    std::optional<QVariant> document()
    {
        static constexpr uchar kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
        if (m_end - m_pos > 3 && std::memcmp(m_pos, kByteOrderMark, 3) == 0)
            m_pos += 3;
        QVariant tree;
        const char token = nextToken();
        if (token == '[') {
            if (!array(tree))
                return std::nullopt;
        } else if (token == '{') {
            if (!object(tree))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        skipSpace();
        if (m_pos < m_end)
            return std::nullopt;
        return tree;
    }

private:
    struct KeySlot
    {
        QByteArray raw;
        QString text;
    };

    // False at the end of the input.
    bool skipSpace()
    {
        while (m_pos < m_end && isSpace(*m_pos))
            ++m_pos;
        return m_pos < m_end;
    }

    // The next structural character, consumed; 0 at the end or for anything else.
    char nextToken()
    {
        if (!skipSpace())
            return 0;
        const char token = *m_pos++;
        switch (token) {
        case '[':
        case '{':
        case ':':
        case ',':
        case ']':
        case '}':
        case '"':
            return token;
        default:
            return 0;
        }
    }

    bool literal(const char *rest, qsizetype size)
    {
        // As QJsonDocument: a literal needs one more byte after it, which a valid document has.
        if (m_end - m_pos <= size || std::memcmp(m_pos, rest, size) != 0)
            return false;
        m_pos += size;
        return true;
    }

    // At m_pos, which is before the end: one value of any kind.
    bool value(QVariant &out, bool isMember)
    {
        switch (*m_pos++) {
        case 'n':
            if (!literal("ull", 3))
                return false;
            out = isMember && m_emptyMemberNulls ? m_emptyText : m_null;
            return true;
        case 't':
            if (!literal("rue", 3))
                return false;
            out = QVariant(true);
            return true;
        case 'f':
            if (!literal("alse", 4))
                return false;
            out = QVariant(false);
            return true;
        case '"': {
            QString text;
            if (!string(text, false))
                return false;
            out = QVariant(text);
            return true;
        }
        case '[':
            return array(out);
        case '{':
            return object(out);
        case ',':
        case ']':
        case '}':
            return false;
        default:
            --m_pos;
            return number(out);
        }
    }

    // After "{".
    bool object(QVariant &out)
    {
        if (++m_depth > JsonTreeParser::kMaxDepth)
            return false;
        std::map<QString, QVariant> members;
        char token = nextToken();
        while (token == '"') {
            QString key;
            if (!string(key, true) || nextToken() != ':' || !skipSpace())
                return false;
            QVariant member;
            if (!value(member, true))
                return false;
            // The last of duplicate keys wins; keys that come sorted are appended at no search.
            members.insert_or_assign(members.end(), std::move(key), std::move(member));
            token = nextToken();
            if (token != ',')
                break;
            token = nextToken();
            if (token == '}')
                return false;
        }
        if (token != '}')
            return false;
        --m_depth;
        out = QVariant(QVariantMap(std::move(members)));
        return true;
    }

    // After "[".
    bool array(QVariant &out)
    {
        if (++m_depth > JsonTreeParser::kMaxDepth || !skipSpace())
            return false;
        QVariantList elements;
        if (*m_pos == ']') {
            ++m_pos;
        } else {
            for (;;) {
                if (!skipSpace())
                    return false;
                elements.append(QVariant());
                if (!value(elements.last(), false))
                    return false;
                const char token = nextToken();
                if (token == ']')
                    break;
                if (token != ',')
                    return false;
            }
        }
        --m_depth;
        out = QVariant(std::move(elements));
        return true;
    }

    // At the first character of a number, with QJsonDocument's grammar: an optional "-", digits, an
    // optional "." with digits and an optional exponent, any part possibly empty (the conversion then
    // decides). Whole numbers that fit become qlonglong, everything else double.
    bool number(QVariant &out)
    {
        const char *start = m_pos;
        const char *p = m_pos;
        const bool negative = p < m_end && *p == '-';
        if (negative)
            ++p;
        const char *digits = p;
        if (p < m_end && *p == '0') {
            ++p;
        } else {
            while (p < m_end && isDigit(*p))
                ++p;
        }
        const qsizetype integerDigits = p - digits;
        bool whole = true;
        if (p < m_end && *p == '.') {
            whole = false;
            ++p;
            while (p < m_end && isDigit(*p))
                ++p;
        }
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            whole = false;
            ++p;
            if (p < m_end && (*p == '-' || *p == '+'))
                ++p;
            while (p < m_end && isDigit(*p))
                ++p;
        }
        if (p >= m_end)
            return false;
        m_pos = p;

        // Up to 18 digits always fit; longer ones and fractions take Qt's conversions.
        if (whole && integerDigits > 0 && integerDigits <= 18) {
            qint64 magnitude = 0;
            for (const char *d = digits; d < digits + integerDigits; ++d)
                magnitude = magnitude * 10 + (*d - '0');
            out = QVariant(qlonglong(negative ? -magnitude : magnitude));
            return true;
        }
        const QByteArray text = QByteArray::fromRawData(start, p - start);
        bool ok = false;
        if (whole) {
            const qlonglong integer = text.toLongLong(&ok);
            if (ok) {
                out = QVariant(integer);
                return true;
            }
        }
        const double real = text.toDouble(&ok);
        if (!ok)
            return false;
        qint64 integer = 0;
        out = wholeNumber(real, &integer) ? QVariant(qlonglong(integer)) : QVariant(real);
        return true;
    }

    // After the opening quote.
    bool string(QString &out, bool isKey)
    {
        const char *begin = m_pos;
        const char *p = begin;
        bool plain = true; // ASCII without escapes
        bool escapes = false;
        while (p < m_end && *p != '"') {
            if (*p == '\\') {
                plain = false;
                escapes = true;
                if (++p < m_end)
                    ++p;
                continue;
            }
            if (uchar(*p) >= 0x80)
                plain = false;
            ++p;
        }
        if (p >= m_end)
            return false;
        m_pos = p + 1;
        // As QJsonDocument: a string never ends the input (a valid document closes after it).
        if (m_pos >= m_end)
            return false;
        const qsizetype size = p - begin;
        if (!isKey || size > kCachedKeyMaxBytes)
            return decode(begin, p, plain, escapes, out);

        quint32 hash = 2166136261u;
        for (const char *c = begin; c < p; ++c)
            hash = (hash ^ uchar(*c)) * 16777619u;
        KeySlot &slot = m_keys[hash % kKeySlots];
        if (slot.raw.size() == size && std::memcmp(slot.raw.constData(), begin, size) == 0) {
            out = slot.text;
            return true;
        }
        if (!decode(begin, p, plain, escapes, out))
            return false;
        slot.raw = QByteArray(begin, size);
        slot.text = out;
        return true;
    }

    // The text between the quotes: escapes resolved (leniently, as QJsonDocument: an unknown escaped
    // character stands for itself, and \u escapes are taken as single UTF-16 units, so a pair of them
    // forms a surrogate pair), UTF-8 checked. As QJsonDocument, a byte order mark that opens a string
    // without escapes is dropped.
    static bool decode(const char *begin, const char *close, bool plain, bool escapes, QString &out)
    {
        if (plain) {
            out = QString::fromLatin1(begin, close - begin);
            return true;
        }
        const auto *p = reinterpret_cast<const uchar *>(begin);
        const auto *end = reinterpret_cast<const uchar *>(close);
        if (!escapes && end - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
            p += 3;
        qsizetype units = 0; // at least as many as the text needs
        for (const uchar *c = p; c < end; ++c)
            units += ((*c & 0xC0) != 0x80) + (*c >= 0xF0);
        QString text(units, Qt::Uninitialized);
        QChar *d = text.data();
        while (p < end) {
            const uchar c = *p;
            if (c >= 0x80) {
                const qint32 code = decodeUtf8(p, end);
                if (code < 0)
                    return false;
                if (code >= 0x10000) {
                    *d++ = QChar(QChar::highSurrogate(char32_t(code)));
                    *d++ = QChar(QChar::lowSurrogate(char32_t(code)));
                } else {
                    *d++ = QChar(char16_t(code));
                }
                continue;
            }
            ++p;
            if (c != '\\') {
                *d++ = QChar(c);
                continue;
            }
            // The scan above makes sure an escaped character follows.
            const uchar escaped = *p++;
            switch (escaped) {
            case 'b':
                *d++ = QChar(0x08);
                break;
            case 'f':
                *d++ = QChar(0x0C);
                break;
            case 'n':
                *d++ = QChar(0x0A);
                break;
            case 'r':
                *d++ = QChar(0x0D);
                break;
            case 't':
                *d++ = QChar(0x09);
                break;
            case 'u': {
                if (end - p < 4)
                    return false;
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexValue(p[i]);
                    if (digit < 0)
                        return false;
                    unit = char16_t((unit << 4) | digit);
                }
                p += 4;
                *d++ = QChar(unit);
                break;
            }
            default:
                *d++ = QChar(escaped);
                break;
            }
        }
        text.truncate(d - text.constData());
        out = std::move(text);
        return true;
    }

    const char *m_pos;
    const char *const m_end;
    const bool m_emptyMemberNulls;
    int m_depth = 0;
    const QVariant m_null = QVariant::fromValue(nullptr);
    const QVariant m_emptyText = QVariant(QString(QLatin1String("")));
    std::array<KeySlot, kKeySlots> m_keys;
};

} // namespace

std::optional<QVariant> JsonTreeParser::parse(QByteArrayView json, MemberNulls memberNulls)
{
    Reader reader(json, memberNulls == MemberNulls::AsEmptyText);
    return reader.document();
}

} // namespace platform
