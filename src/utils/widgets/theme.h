#pragma once

#include "models/app_settings.h"

#include <QColor>
#include <QPalette>
#include <QString>

// The colour roles of a Material Design 3 scheme, plus the window background.
struct ColorScheme {
    bool dark = false;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh, surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, inverseOnSurface, inversePrimary;
    QColor background, onBackground;
    QColor windowBackground;
};

namespace theme {

// The seeded schemes of the Light and Dark themes.
ColorScheme buildColorScheme(bool dark);
ColorScheme navyBlue();
ColorScheme charcoalGray();

// The scheme a preset shows, given whether the system currently prefers a dark appearance.
ColorScheme schemeFor(AppThemePreset preset, bool systemIsDark);

QPalette palette(const ColorScheme &scheme);
QString styleSheet(const ColorScheme &scheme);

// The scheme the application shows now, for widgets that paint themselves.
const ColorScheme &current();
void setCurrent(const ColorScheme &scheme);

// a over b with weight t of a.
QColor blend(const QColor &a, const QColor &b, double t);

}  // namespace theme
