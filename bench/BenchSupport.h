#pragma once

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

// What the benches share: the median of their rounds and a window shown until the platform exposes it.
namespace bench {

// The middle of `values` (0 for none): one slow round from the machine does not move it.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Shows `window` and runs events until the platform has exposed it, so the first paint is measured.
inline void showAndExpose(QWidget &window)
{
    window.show();
    for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents();
}

} // namespace bench
