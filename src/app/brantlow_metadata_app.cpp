/*
 * Builds the main window and keeps its look in step with the theme preset of the settings and the
 * system's light or dark preference. A change of settings or catalog calls build(), which applies
 * a theme only when the preset differs from the one applied last; a change of the system's
 * appearance goes to applyTheme() directly, while the preset is `system`. The constructor's order
 * matters: the platform's preference is read first, then style and font are set, and the window
 * must exist before the first theme goes in.
 */
#include "app/brantlow_metadata_app.h"

#include "utils/widgets/accessibility.h"

#include "app/root_scaffold.h"
#include "features/library/application/library_catalog_controller.h"
#include "features/settings/application/app_settings_controller.h"
#include "state/providers.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleHints>

// Before Qt 6.5 the answer is fixed by the first call, so that call has to come before the palette
// is replaced.
bool platformPrefersDark() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#else
    // The palette that the platform theme gave the application before ours replaced it.
    static const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    return dark;
#endif
}

BrantlowMetadataApp::BrantlowMetadataApp(Registry &registry, std::function<bool()> systemIsDark)
    : registry_(registry), systemIsDark_(std::move(systemIsDark)) {
    if (!systemIsDark_) {
        platformPrefersDark();  // read the platform's palette before ours replaces it
        systemIsDark_ = platformPrefersDark;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installAccessibility();
    if (QFontDatabase::families().contains(QStringLiteral("Roboto"))) {
        QFont font(QStringLiteral("Roboto"));
        font.setPixelSize(14);
        QApplication::setFont(font);
    }

    auto &settings = registry_.get(appSettingsControllerProvider);
    connect(&settings, &StateNotifier::changed, this, &BrantlowMetadataApp::build);
    // Observing the catalog creates it, so the library starts loading at start-up.
    auto &catalog = registry_.get(libraryCatalogControllerProvider);
    connect(&catalog, &StateNotifier::changed, this, &BrantlowMetadataApp::build);

    window_ = new RootScaffold(registry_);
    window_->setWindowTitle(QStringLiteral("Brantlow Metadata"));
    window_->setWindowIcon(QIcon(QStringLiteral(":/icons/brantlow-metadata.svg")));
    // At most the screen's free area, its frame included.
    QSize size(1300, 900);
    // With 1280x800 free, 1280 - 16 and 800 - 48 give 1264x752. A smaller screen still gets
    // 720x560, the minimum set below.
    if (const QScreen *screen = window_->screen())
        size = size.boundedTo(screen->availableSize() - QSize(16, 48)).expandedTo(QSize(720, 560));
    window_->resize(size);
    window_->setMinimumSize(720, 560);
    build();
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
            &BrantlowMetadataApp::systemAppearanceChanged);
#endif
}

// The window was made without a parent, so nothing else deletes it.
BrantlowMetadataApp::~BrantlowMetadataApp() { delete window_; }

void BrantlowMetadataApp::show() { window_->show(); }

void BrantlowMetadataApp::systemAppearanceChanged() {
    if (preset_ == AppThemePreset::system) applyTheme(true);
}

void BrantlowMetadataApp::build() {
    const auto &state = registry_.get(appSettingsControllerProvider).state();
    // preset_ starts as `system`, which may be the stored preset too: without applied_ the first
    // theme would be skipped. The same flag keeps that first theme from fading in.
    if (applied_ && state.themePreset == preset_) return;
    preset_ = state.themePreset;
    applyTheme(applied_);
}

void BrantlowMetadataApp::applyTheme(bool animate) {
    scheme_ = theme::schemeFor(preset_, systemIsDark_());
    QLabel *snapshot = nullptr;
    if (animate && window_->isVisible()) {
        // Cross-fade: the old look lies on top of the new one and fades out.
        snapshot = new QLabel(window_);
        // Taken before the palette and style sheet change; a later grab would show the new look
        // and nothing would seem to fade.
        snapshot->setPixmap(window_->grab());
        snapshot->setGeometry(window_->rect());
        snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
        snapshot->show();
        snapshot->raise();
    }
    theme::setCurrent(scheme_);
    qApp->setPalette(theme::palette(scheme_));
    qApp->setStyleSheet(theme::styleSheet(scheme_));
    applied_ = true;
    if (!snapshot) return;
    auto *effect = new QGraphicsOpacityEffect(snapshot);
    snapshot->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", snapshot);
    fade->setDuration(kThemeAnimationMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // The effect and the animation belong to the snapshot and go with it.
    connect(fade, &QPropertyAnimation::finished, snapshot, &QObject::deleteLater);
    fade->start();
}
