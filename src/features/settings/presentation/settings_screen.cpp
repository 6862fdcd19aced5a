#include "features/settings/presentation/settings_screen.h"

SettingsScreen::SettingsScreen(Registry &registry, QWidget *parent)
    : ScreenPage(QStringLiteral("Settings"), QStringLiteral("Theme, write mode, shortcuts and the error log."), parent),
      registry_(registry) {}
