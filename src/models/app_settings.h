#pragma once

#include "models/enum_names.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

enum class AppThemePreset { system, light, dark, navyBlue, charcoalGray };
enum class AppColorTheme { defaultBlue, navy, charcoal };
enum class ThemeMode { system, light, dark };
enum class MetadataMergeStrategy { replaceAll, mergeOverwrite };
enum class PhotoViewMode { list, grid };
enum class PhotoShortcutCommand { selectAll, unselectAll, deleteSelected, apply, pickPhotos };
// Where the metadata of a RAW photo (other than DNG) is written: an XMP sidecar beside it, or the file.
enum class RawMetadata { sidecar, file };
// The name a new XMP sidecar gets: "IMG_1.xmp" (the base name), or "IMG_1.CR2.xmp" (the file name,
// as darktable and digiKam name theirs).
enum class SidecarName { base, fileName };
// How a video's QuickTime times are read: as UTC, the format's rule that phones keep (shown in the
// machine's zone), or as the camera's local time, as many cameras write them.
enum class VideoTimes { utc, local };
// The language the program speaks from its next start: the desktop's, or one chosen.
enum class AppLanguage { system, en, de, fr };

BRANTLOW_ENUM_NAMES(AppThemePreset, "system", "light", "dark", "navyBlue", "charcoalGray");
BRANTLOW_ENUM_NAMES(AppColorTheme, "defaultBlue", "navy", "charcoal");
BRANTLOW_ENUM_NAMES(ThemeMode, "system", "light", "dark");
BRANTLOW_ENUM_NAMES(MetadataMergeStrategy, "replaceAll", "mergeOverwrite");
BRANTLOW_ENUM_NAMES(PhotoViewMode, "list", "grid");
BRANTLOW_ENUM_NAMES(PhotoShortcutCommand, "selectAll", "unselectAll", "deleteSelected", "apply", "pickPhotos");
BRANTLOW_ENUM_NAMES(RawMetadata, "sidecar", "file");
BRANTLOW_ENUM_NAMES(SidecarName, "base", "fileName");
BRANTLOW_ENUM_NAMES(VideoTimes, "utc", "local");
BRANTLOW_ENUM_NAMES(AppLanguage, "system", "en", "de", "fr");

// One key with four modifier flags. `meta` is the Command key of a Mac (Ctrl elsewhere).
struct KeyboardShortcutBinding {
    quint64 key = 0;
    bool control = false;
    bool meta = false;
    bool alt = false;
    bool shift = false;

    // "<key id>|<control>|<meta>|<alt>|<shift>", flags as 1 or 0.
    QString serialized() const;
    static std::optional<KeyboardShortcutBinding> tryParse(const QString &text);
    static KeyboardShortcutBinding defaultFor(PhotoShortcutCommand command);

    friend bool operator==(const KeyboardShortcutBinding &, const KeyboardShortcutBinding &) = default;
};

// Command to binding, in insertion order.
using ShortcutMap = std::vector<std::pair<PhotoShortcutCommand, KeyboardShortcutBinding>>;
const KeyboardShortcutBinding *findShortcut(const ShortcutMap &map, PhotoShortcutCommand command);
// The binding in the map, or the command's default when the map has none.
KeyboardShortcutBinding effectiveShortcut(const ShortcutMap &map, PhotoShortcutCommand command);
ShortcutMap defaultShortcuts();

constexpr double kMinPhotoGridSize = 140.0;
constexpr double kMaxPhotoGridSize = 360.0;
// The grid size as the slider names it: "Small", "Small+", "Medium", "Large-" or "Large".
QString photoGridSizeLabel(double size);
constexpr double kDefaultPhotoGridSize = 220.0;
constexpr int kErrorLogLimit = 20;

struct AppSettingsChanges;

struct AppSettingsState {
    ThemeMode themeMode = ThemeMode::system;
    AppColorTheme colorTheme = AppColorTheme::defaultBlue;
    AppThemePreset themePreset = AppThemePreset::system;
    MetadataMergeStrategy mergeStrategy = MetadataMergeStrategy::mergeOverwrite;
    PhotoViewMode photoViewMode = PhotoViewMode::grid;
    double photoGridSize = kDefaultPhotoGridSize;
    bool showApplyConfirmation = true;
    bool showFullErrorDetails = false;
    QStringList errorLog;
    ShortcutMap keyboardShortcuts;
    std::optional<QString> defaultTemplateId;
    std::optional<QString> defaultConventionId;
    RawMetadata rawMetadata = RawMetadata::sidecar;
    SidecarName sidecarName = SidecarName::base;
    VideoTimes videoTimes = VideoTimes::utc;
    AppLanguage language = AppLanguage::system;
    bool keepPairsTogether = true;  // photos of one shot (IMG_1.CR2, IMG_1.JPG) take one name
    int renamePreviewHeight = 0;    // the rename preview's rows as last dragged; 0: as high as they need
    QString copyFolder;             // the folder last chosen to copy photos into; empty: none yet
    QStringList backupFolders;      // the folders a copy also goes into; empty: none
    bool isLoaded = false;

    AppSettingsState copyWith(const AppSettingsChanges &changes) const;
    friend bool operator==(const AppSettingsState &, const AppSettingsState &) = default;
};

struct AppSettingsChanges {
    std::optional<ThemeMode> themeMode;
    std::optional<AppColorTheme> colorTheme;
    std::optional<AppThemePreset> themePreset;
    std::optional<MetadataMergeStrategy> mergeStrategy;
    std::optional<PhotoViewMode> photoViewMode;
    std::optional<double> photoGridSize;
    std::optional<bool> showApplyConfirmation;
    std::optional<bool> showFullErrorDetails;
    std::optional<QStringList> errorLog;
    std::optional<ShortcutMap> keyboardShortcuts;
    std::optional<QString> defaultTemplateId;
    std::optional<QString> defaultConventionId;
    std::optional<RawMetadata> rawMetadata;
    std::optional<SidecarName> sidecarName;
    std::optional<VideoTimes> videoTimes;
    std::optional<AppLanguage> language;
    std::optional<bool> keepPairsTogether;
    std::optional<int> renamePreviewHeight;
    std::optional<QString> copyFolder;
    std::optional<QStringList> backupFolders;
    std::optional<bool> isLoaded;
    bool clearDefaultTemplate = false;
    bool clearDefaultConvention = false;
};

double clampPhotoGridSize(double size);
