#pragma once

#include "models/app_settings.h"
#include "utils/widgets/theme.h"

#include <QObject>
#include <QPointer>
#include <functional>

class Registry;
class RootScaffold;

// The application object: owns the window, follows the settings' theme preset and keeps the
// catalog loading from start-up.
class BrantlowMetadataApp : public QObject {
    Q_OBJECT
public:
    static constexpr int kThemeAnimationMs = 200;

    // `systemIsDark` tells whether the system currently prefers a dark appearance; by default the
    // platform is asked.
    explicit BrantlowMetadataApp(Registry &registry, std::function<bool()> systemIsDark = {});
    ~BrantlowMetadataApp() override;

    void show();
    RootScaffold *window() const { return window_; }
    const ColorScheme &scheme() const { return scheme_; }
    AppThemePreset preset() const { return preset_; }
    // Re-reads the system appearance; a `system` preset follows it.
    void systemAppearanceChanged();

private:
    void build();
    void applyTheme(bool animate);

    Registry &registry_;
    std::function<bool()> systemIsDark_;
    RootScaffold *window_;
    AppThemePreset preset_ = AppThemePreset::system;
    ColorScheme scheme_;
    bool applied_ = false;
};

// Whether the platform's own appearance is dark.
bool platformPrefersDark();
