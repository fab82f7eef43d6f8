#pragma once

#include <memory>

#include <QString>

class QObject;

// The progress indicator a REST client shows over its view while a request runs. The client knows
// the view only as an object; the installed app interface (QVAppInterface) makes a real indicator for
// it. Without an interface no indicator is shown.
class HSProgressIndicator
{
public:
    virtual ~HSProgressIndicator() = default;
    // Takes the indicator down (animated where the interface animates); it is dropped right after.
    virtual void hide() = 0;

    // A shown indicator over `view` labelled `text`, or none when no app interface is installed or it
    // makes none.
    static std::unique_ptr<HSProgressIndicator> create(QObject *view, const QString &text);
};
