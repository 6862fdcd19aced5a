#pragma once

#include "app/screen_page.h"

class Registry;

// The "Main" destination: the photos, the workflow bar and the apply bar.
class MainScreen : public ScreenPage {
    Q_OBJECT
public:
    MainScreen(Registry &registry, bool isActive, QWidget *parent = nullptr);

    bool isActive() const { return isActive_; }
    // True exactly while the "Main" destination is shown; shortcuts act only then.
    void setActive(bool active) { isActive_ = active; }

private:
    Registry &registry_;
    bool isActive_;
};
