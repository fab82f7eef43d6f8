#pragma once

#include <QString>
#include <QStringList>

#include "platform/ui/ViewController.h"

namespace test {

// A screen that writes every step it goes through into a shared log as "<name> <step>", including its
// own deletion, so tests can compare whole sequences.
class ProbeController : public platform::ui::ViewController
{
public:
    ProbeController(const QString &name, QStringList *log) : m_name(name), m_log(log) {}
    ~ProbeController() override { write(QStringLiteral("deleted")); }

    void viewDidLoad() override { write(QStringLiteral("load")); }
    void viewWillAppear(bool) override { write(QStringLiteral("willAppear")); }
    void viewDidAppear(bool) override { write(QStringLiteral("didAppear")); }
    void viewWillDisappear(bool) override { write(QStringLiteral("willDisappear")); }
    void viewDidDisappear(bool) override { write(QStringLiteral("didDisappear")); }

private:
    void write(const QString &step)
    {
        if (m_log)
            *m_log << m_name + QLatin1Char(' ') + step;
    }

    QString m_name;
    QStringList *m_log;
};

} // namespace test
