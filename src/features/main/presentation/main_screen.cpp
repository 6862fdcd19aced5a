#include "features/main/presentation/main_screen.h"

MainScreen::MainScreen(Registry &registry, bool isActive, QWidget *parent)
    : ScreenPage(QStringLiteral("Main"), QStringLiteral("Add photos, choose a metadata template and a rename rule, then apply."),
                 parent),
      registry_(registry),
      isActive_(isActive) {}
