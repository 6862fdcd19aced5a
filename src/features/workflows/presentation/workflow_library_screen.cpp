#include "features/workflows/presentation/workflow_library_screen.h"

WorkflowLibraryScreen::WorkflowLibraryScreen(Registry &registry, QWidget *parent)
    : ScreenPage(QStringLiteral("Workflows"), QStringLiteral("Metadata templates and rename rules."), parent),
      registry_(registry) {}
