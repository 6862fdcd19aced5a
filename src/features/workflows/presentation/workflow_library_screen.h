#pragma once

#include "app/screen_page.h"

class Registry;

// The "Workflows" destination: metadata templates and rename rules.
class WorkflowLibraryScreen : public ScreenPage {
    Q_OBJECT
public:
    explicit WorkflowLibraryScreen(Registry &registry, QWidget *parent = nullptr);

private:
    Registry &registry_;
};
