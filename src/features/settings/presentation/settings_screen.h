#pragma once

#include "app/screen_page.h"

class Registry;

// The "Settings" destination.
class SettingsScreen : public ScreenPage {
    Q_OBJECT
public:
    explicit SettingsScreen(Registry &registry, QWidget *parent = nullptr);

private:
    Registry &registry_;
};
