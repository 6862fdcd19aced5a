/*
 * Turns shortcut bindings into text and back, supplies the default shortcuts, and applies partial
 * changes to the settings state. A shortcut lookup goes through the stored map first and falls
 * back to the built-in default, so a map may lack commands. Settings are changed by copying: the
 * state that copyWith is called on stays as it was. The grid size helpers keep a size within its
 * limits and name it for display.
 */
#include "models/app_settings.h"

#include "utils/keyboard_keys.h"
#include "utils/tr.h"

#include <algorithm>
#include <cmath>

#include <algorithm>

// The field order is the format that tryParse reads back: key, control, meta, alt, shift. Key 65
// with only meta set gives "65|0|1|0|0".
QString KeyboardShortcutBinding::serialized() const {
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    return QString::number(key) + u'|' + flag(control) + u'|' + flag(meta) + u'|' + flag(alt) + u'|' + flag(shift);
}

// Blank text, a field count other than five, or a key that isn't a known number gives nullopt.
std::optional<KeyboardShortcutBinding> KeyboardShortcutBinding::tryParse(const QString &text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const QStringList parts = text.split(u'|');
    if (parts.size() != 5) return std::nullopt;
    bool ok = false;
    const quint64 id = parts[0].toULongLong(&ok);
    if (!ok || !keys::isKnown(id)) return std::nullopt;
    // Any flag text but "1" counts as off, so a damaged flag doesn't reject the binding.
    auto flag = [](const QString &p) { return p == QLatin1String("1"); };
    return KeyboardShortcutBinding{id, flag(parts[1]), flag(parts[2]), flag(parts[3]), flag(parts[4])};
}

KeyboardShortcutBinding KeyboardShortcutBinding::defaultFor(PhotoShortcutCommand command) {
    auto withMeta = [](quint64 key, bool shift = false) {
        return KeyboardShortcutBinding{key, false, true, false, shift};
    };
    switch (command) {
        case PhotoShortcutCommand::selectAll: return withMeta(keys::A);
        case PhotoShortcutCommand::unselectAll: return withMeta(keys::A, true);
        case PhotoShortcutCommand::deleteSelected: return KeyboardShortcutBinding{keys::Delete};
        case PhotoShortcutCommand::apply: return withMeta(keys::Enter);
        case PhotoShortcutCommand::pickPhotos: return withMeta(keys::O);
    }
    // Reached only by a value that matches no case above.
    return {};
}

// The first entry wins if a command occurs twice. The pointer refers into the map, so it must not
// outlive the map or a change to its entries.
const KeyboardShortcutBinding *findShortcut(const ShortcutMap &map, PhotoShortcutCommand command) {
    for (const auto &[cmd, binding] : map)
        if (cmd == command) return &binding;
    return nullptr;
}

KeyboardShortcutBinding effectiveShortcut(const ShortcutMap &map, PhotoShortcutCommand command) {
    const auto *b = findShortcut(map, command);
    return b ? *b : KeyboardShortcutBinding::defaultFor(command);
}

ShortcutMap defaultShortcuts() {
    ShortcutMap map;
    for (auto command : enumValues<PhotoShortcutCommand>())
        map.emplace_back(command, KeyboardShortcutBinding::defaultFor(command));
    return map;
}

double clampPhotoGridSize(double size) { return std::clamp(size, kMinPhotoGridSize, kMaxPhotoGridSize); }

AppSettingsState AppSettingsState::copyWith(const AppSettingsChanges &c) const {
    AppSettingsState s = *this;
    if (c.themeMode) s.themeMode = *c.themeMode;
    if (c.colorTheme) s.colorTheme = *c.colorTheme;
    if (c.themePreset) s.themePreset = *c.themePreset;
    if (c.mergeStrategy) s.mergeStrategy = *c.mergeStrategy;
    if (c.photoViewMode) s.photoViewMode = *c.photoViewMode;
    if (c.photoGridSize) s.photoGridSize = *c.photoGridSize;
    if (c.showApplyConfirmation) s.showApplyConfirmation = *c.showApplyConfirmation;
    if (c.showFullErrorDetails) s.showFullErrorDetails = *c.showFullErrorDetails;
    if (c.errorLog) s.errorLog = *c.errorLog;
    if (c.keyboardShortcuts) s.keyboardShortcuts = *c.keyboardShortcuts;
    // Assigned without unwrapping, as the state's field is optional too. An empty value here means
    // "no change", so removing a default needs the clear flags below.
    if (c.defaultTemplateId) s.defaultTemplateId = c.defaultTemplateId;
    if (c.defaultConventionId) s.defaultConventionId = c.defaultConventionId;
    if (c.rawMetadata) s.rawMetadata = *c.rawMetadata;
    if (c.sidecarName) s.sidecarName = *c.sidecarName;
    if (c.videoTimes) s.videoTimes = *c.videoTimes;
    if (c.language) s.language = *c.language;
    if (c.keepPairsTogether) s.keepPairsTogether = *c.keepPairsTogether;
    if (c.renamePreviewHeight) s.renamePreviewHeight = *c.renamePreviewHeight;
    if (c.copyFolder) s.copyFolder = *c.copyFolder;
    if (c.backupFolders) s.backupFolders = *c.backupFolders;
    if (c.isLoaded) s.isLoaded = *c.isLoaded;
    // The clear flags come last, so they win over an id given in the same change.
    if (c.clearDefaultTemplate) s.defaultTemplateId.reset();
    if (c.clearDefaultConvention) s.defaultConventionId.reset();
    return s;
}

QString photoGridSizeLabel(double size) {
    //: The size of the photo grid's thumbnails
    static const char *const labels[] = {
        QT_TRANSLATE_NOOP("AppSettings", "Small"), QT_TRANSLATE_NOOP("AppSettings", "Small+"),
        QT_TRANSLATE_NOOP("AppSettings", "Medium"), QT_TRANSLATE_NOOP("AppSettings", "Large-"),
        QT_TRANSLATE_NOOP("AppSettings", "Large")};
    // One label covers 55 units of size: 80 above the minimum is about 1.45 steps, which rounds to
    // 1, "Small+", while 82.5 is 1.5 steps and gives "Medium".
    const double steps = (std::clamp(size, kMinPhotoGridSize, kMaxPhotoGridSize) - kMinPhotoGridSize) / 55.0;
    // std::round takes halves away from zero
    return trc("AppSettings", labels[std::clamp(int(std::round(steps)), 0, 4)]);
}
