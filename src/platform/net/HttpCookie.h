#pragma once

#include <utility>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace platform {

// A cookie as the app hands it to a request or to a web page: the name and value that go out, and the
// attributes a page's cookie store keeps. A plain value of our own, so that the code that builds
// cookies does not tie the program to the network library, which is loaded by the first transfer.
class HttpCookie
{
public:
    HttpCookie() = default;
    HttpCookie(QByteArray name, QByteArray value) : m_name(std::move(name)), m_value(std::move(value)) {}

    QByteArray name() const { return m_name; }
    void setName(const QByteArray &name) { m_name = name; }
    QByteArray value() const { return m_value; }
    void setValue(const QByteArray &value) { m_value = value; }
    // Empty: the cookie belongs to the host it is set for alone.
    QString domain() const { return m_domain; }
    void setDomain(const QString &domain) { m_domain = domain; }
    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    // Invalid: a session cookie, gone when the session ends.
    QDateTime expirationDate() const { return m_expirationDate; }
    void setExpirationDate(const QDateTime &date) { m_expirationDate = date; }
    bool isSessionCookie() const { return !m_expirationDate.isValid(); }
    bool isHttpOnly() const { return m_httpOnly; }
    void setHttpOnly(bool httpOnly) { m_httpOnly = httpOnly; }
    bool isSecure() const { return m_secure; }
    void setSecure(bool secure) { m_secure = secure; }

private:
    QByteArray m_name;
    QByteArray m_value;
    QString m_domain;
    QString m_path;
    QDateTime m_expirationDate;
    bool m_httpOnly = false;
    bool m_secure = false;
};

} // namespace platform
