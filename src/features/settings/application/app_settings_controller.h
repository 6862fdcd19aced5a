#pragma once

#include "models/app_settings.h"
#include "platform/platform.h"
#include "state/state_holder.h"

#include <QCoroTask>
#include <QSet>
#include <chrono>
#include <functional>
#include <memory>

// Store keys of the persisted settings.
namespace settings_keys {
inline const QString themePreset = QStringLiteral("settings.theme_preset");
inline const QString themeMode = QStringLiteral("settings.theme_mode");
inline const QString colorTheme = QStringLiteral("settings.color_theme");
inline const QString mergeStrategy = QStringLiteral("settings.merge_strategy");
inline const QString photoViewMode = QStringLiteral("settings.photo_view_mode");
inline const QString photoGridSize = QStringLiteral("settings.photo_grid_size");
inline const QString defaultTemplateId = QStringLiteral("settings.default_template_id");
inline const QString defaultConventionId = QStringLiteral("settings.default_convention_id");
inline const QString showApplyConfirmation = QStringLiteral("settings.show_apply_confirmation");
inline const QString showFullErrorDetails = QStringLiteral("settings.show_full_error_details");
inline const QString errorLog = QStringLiteral("settings.error_log");
inline const QString rawMetadata = QStringLiteral("settings.raw_metadata");
inline const QString sidecarName = QStringLiteral("settings.sidecar_name");
inline const QString videoTimes = QStringLiteral("settings.video_times");
inline const QString language = QStringLiteral("settings.language");
inline const QString keepPairsTogether = QStringLiteral("settings.keep_pairs_together");
inline const QString renamePreviewHeight = QStringLiteral("settings.rename_preview_height");
inline const QString copyFolder = QStringLiteral("settings.copy_folder");
inline const QString backupFolders = QStringLiteral("settings.backup_folders");
QString shortcut(PhotoShortcutCommand command);
}  // namespace settings_keys

// Reads every setting from the store with its fallbacks; the result has isLoaded set.
// A store that cannot be read loads as defaults.
AppSettingsState loadSettingsState(const KeyValueStore &store);
// The language chosen, alone: what the program reads before its first text.
AppLanguage loadLanguageSetting(const KeyValueStore &store);

// Owns the user's preferences and the error log. Every change replaces the state first, then
// writes the one changed value to the store; a failed write keeps the new value in memory and
// is reported through writeFailed.
class AppSettingsController : public StateHolder<AppSettingsState> {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Starts loading the stored settings without waiting for it.
    explicit AppSettingsController(std::shared_ptr<KeyValueStore> store, Clock clock = {});

    // Completes when the load started by the constructor has ended.
    QCoro::Task<> loaded();

    void setThemePreset(AppThemePreset preset);
    void setPhotoGridSize(double size);
    void setPhotoViewMode(PhotoViewMode mode);
    void setMergeStrategy(MetadataMergeStrategy strategy);
    void setDefaultTemplateId(const std::optional<QString> &id);
    void setDefaultConventionId(const std::optional<QString> &id);
    void setShowApplyConfirmation(bool value);
    void setRawMetadata(RawMetadata value);
    void setSidecarName(SidecarName value);
    void setVideoTimes(VideoTimes value);
    // Takes effect at the next start.
    void setLanguage(AppLanguage value);
    void setKeepPairsTogether(bool value);
    void setRenamePreviewHeight(int height);
    void setCopyFolder(const QString &folder);
    void setBackupFolders(const QStringList &folders);
    void setShowFullErrorDetails(bool value);
    void setKeyboardShortcut(PhotoShortcutCommand command, const KeyboardShortcutBinding &binding);
    void resetKeyboardShortcuts();
    void clearErrorLog();
    void recordError(const QString &message);
    void recordErrors(const QStringList &messages);
    void reconcileDefaults(const QSet<QString> &conventionIds, const QSet<QString> &templateIds);

Q_SIGNALS:
    void loadEnded();
    // A change could not be written to the settings file (a full disk, a read-only file): it
    // holds for this run only. The message is also in the error log.
    void writeFailed(const QString &message);

private:
    QCoro::Task<> load();
    QStringList withLogged(const QStringList &messages) const;
    void prependLog(const QStringList &messages);
    void checkWrite(bool ok, const QString &key);

    std::shared_ptr<KeyValueStore> store_;
    Clock clock_;
    bool loading_ = true;
};
