/*
 * Replaces the inherited bar's cancel title with the localised "cancel" text at construction.
 */
#include "chatViews/IMSearchBar.h"

#include "core/QVLocalizedStrings.h"

IMSearchBar::IMSearchBar(const QRectF &frame, QWidget *parent) : QVSearchBar(frame, parent)
{
    setCancelButtonTitle(QVLocalizedStrings::text(QStringLiteral("cancel")));
}

IMSearchBar::~IMSearchBar() = default;
