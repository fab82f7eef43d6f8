#pragma once

#include <QString>
#include <QStringList>

namespace support {

// Installs the handler that fails the running test on a Qt warning or critical message, except for
// known noise of the environment and warnings a test declared with ExpectWarning.
void installWarningHandler();

// Declares, for its lifetime, that warnings containing `fragment` are expected; counts them.
class ExpectWarning
{
public:
    explicit ExpectWarning(const QString &fragment);
    ~ExpectWarning();
    ExpectWarning(const ExpectWarning &) = delete;
    ExpectWarning &operator=(const ExpectWarning &) = delete;

    int count() const;

private:
    QString m_fragment;
};

} // namespace support
