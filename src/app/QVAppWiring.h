#pragma once

// Connects the app's services to the user-interface layer, once at start (main, the gallery and tests
// call it): the app's image resources and named images, the app interface the widget-free code reaches
// the screens through (QVWidgetAppInterface), and loading pictures by address (image views and buttons)
// through the shared image loader.
class QVAppWiring
{
public:
    QVAppWiring() = delete;
    static void install();
};
