/*
 * Gives a new plot a complete default look, so a graph can read all five theme keys even when the
 * owner sets only values and labels.
 */
#include "health/LineGraphView/QVPlot.h"

#include <QColor>
#include <QFont>

#include "platform/ui/Label.h"

QVPlot::QVPlot()
{
    loadDefaultTheme();
}

void QVPlot::loadDefaultTheme()
{
    m_plotThemeAttributes = {
        {kPlotFillColorKey, QColor::fromRgbF(0.47f, 0.75f, 0.78f, 0.5f)},
        {kPlotStrokeWidthKey, 2},
        {kPlotStrokeColorKey, QColor::fromRgbF(0.18f, 0.36f, 0.41f, 1.0f)},
        {kPlotPointFillColorKey, QColor::fromRgbF(0.18f, 0.36f, 0.41f, 1.0f)},
        {kPlotPointValueFontKey, platform::ui::Label::systemFont(18)},
    };
}
