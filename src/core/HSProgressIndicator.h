#pragma once

#include <functional>
#include <memory>

#include <QString>

class QObject;

// The progress indicator a REST client shows over its view while a request runs. The client knows
// the view only as an object; the user-interface layer installs the factory that makes a real
// indicator for it. Without a factory no indicator is shown.
class HSProgressIndicator
{
public:
    using Factory = std::function<std::unique_ptr<HSProgressIndicator>(QObject *view, const QString &text)>;

    virtual ~HSProgressIndicator() = default;
    // Takes the indicator down (animated where the interface animates); it is dropped right after.
    virtual void hide() = 0;

    static void setFactory(Factory factory);
    // A shown indicator over `view` labelled `text`, or none when no factory is installed or it
    // makes none.
    static std::unique_ptr<HSProgressIndicator> create(QObject *view, const QString &text);
};
