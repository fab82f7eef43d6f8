#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QVariantList>

// Measures the rows of a page a list appends on a worker thread, so that the frame the page arrives on
// inserts rows whose heights are known instead of laying out all their texts at once.
//
// `height` runs on the worker: it may use only its row and what it captured by value (text measuring
// is safe there; widgets and the screen are not). `done` gets the heights in the rows' order, on the GUI
// thread from its event loop, never within measure() itself, and not at all when `context` is gone by
// then.
class QVPageMeasurer
{
public:
    using Height = std::function<qreal(const QVariant &row)>;
    using Done = std::function<void(const QList<qreal> &heights)>;

    static void measure(QObject *context, const QVariantList &rows, Height height, Done done);
};
