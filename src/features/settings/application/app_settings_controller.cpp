/*
 * Holds the user's settings in memory and writes changes through to a key-value store. The
 * constructor starts one background read of the store, and code that needs the stored values first
 * waits for loaded(). A setter changes the state and then writes or removes its key, so the new
 * value is in use even if the store refuses it. Results of those writes go to checkWrite, which
 * logs a refusal in memory and emits writeFailed. The error log is itself one of the settings,
 * kept newest first and limited in length.
 */
#include "features/settings/application/app_settings_controller.h"

#include "platform/errors.h"
#include "utils/background.h"
#include "utils/text.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QDebug>
#include <algorithm>

// Each command has a key of its own, built from its enum name. Changing that name would leave a
// stored binding behind under the old key.
QString settings_keys::shortcut(PhotoShortcutCommand command) {
    return QStringLiteral("settings.shortcut.") + enumName(command);
}

namespace {

// Gives nothing for a missing key, so each caller names its own default.
template <class E>
std::optional<E> readEnum(const KeyValueStore &store, const QString &key) {
    if (auto text = store.getString(key)) return enumFromName<E>(*text);
    return std::nullopt;
}

// Used when no preset is stored. The colour is looked at before the mode: navy with dark mode
// gives navyBlue, not dark. The mode decides only for the remaining colours.
AppThemePreset derivePreset(AppColorTheme color, ThemeMode mode) {
    if (color == AppColorTheme::navy) return AppThemePreset::navyBlue;
    if (color == AppColorTheme::charcoal) return AppThemePreset::charcoalGray;
    if (mode == ThemeMode::light) return AppThemePreset::light;
    if (mode == ThemeMode::dark) return AppThemePreset::dark;
    return AppThemePreset::system;
}

// Turns a stored empty id into "no default", the same reading the two setters for default ids use.
std::optional<QString> nonEmpty(const std::optional<QString> &s) {
    if (s && !s->isEmpty()) return s;
    return std::nullopt;
}

}  // namespace

// loadSettingsState calls this too, so the language read alone and the one in the full state share
// the same default.
AppLanguage loadLanguageSetting(const KeyValueStore &store) {
    return readEnum<AppLanguage>(store, settings_keys::language).value_or(AppLanguage::system);
}

// load() runs this on a background thread, so it works only on the store and a state of its own,
// which the controller then takes over whole.
AppSettingsState loadSettingsState(const KeyValueStore &store) {
    AppSettingsState s;
    s.isLoaded = true;
    s.keyboardShortcuts = defaultShortcuts();
    // An unreadable store still yields a usable state marked as loaded: the default shortcuts and
    // the initial values of the other fields.
    if (!store.isReadable()) return s;

    s.themeMode = readEnum<ThemeMode>(store, settings_keys::themeMode).value_or(ThemeMode::system);
    s.colorTheme = readEnum<AppColorTheme>(store, settings_keys::colorTheme).value_or(AppColorTheme::defaultBlue);
    // Needs the colour and mode read just above. A stored preset wins, even where it disagrees
    // with them.
    s.themePreset =
        readEnum<AppThemePreset>(store, settings_keys::themePreset).value_or(derivePreset(s.colorTheme, s.themeMode));
    s.mergeStrategy = readEnum<MetadataMergeStrategy>(store, settings_keys::mergeStrategy)
                          .value_or(MetadataMergeStrategy::mergeOverwrite);
    s.photoViewMode = readEnum<PhotoViewMode>(store, settings_keys::photoViewMode).value_or(PhotoViewMode::grid);
    // Limited here as well as in setPhotoGridSize, so a stored size outside the range does not
    // reach the state.
    s.photoGridSize = clampPhotoGridSize(store.getDouble(settings_keys::photoGridSize).value_or(kDefaultPhotoGridSize));
    s.defaultTemplateId = nonEmpty(store.getString(settings_keys::defaultTemplateId));
    s.defaultConventionId = nonEmpty(store.getString(settings_keys::defaultConventionId));
    s.showApplyConfirmation = store.getBool(settings_keys::showApplyConfirmation).value_or(true);
    s.showFullErrorDetails = store.getBool(settings_keys::showFullErrorDetails).value_or(false);
    s.errorLog = store.getStringList(settings_keys::errorLog).value_or(QStringList{});
    // Settings files from before these keys read as the defaults.
    s.rawMetadata = readEnum<RawMetadata>(store, settings_keys::rawMetadata).value_or(RawMetadata::sidecar);
    s.sidecarName = readEnum<SidecarName>(store, settings_keys::sidecarName).value_or(SidecarName::base);
    s.videoTimes = readEnum<VideoTimes>(store, settings_keys::videoTimes).value_or(VideoTimes::utc);
    s.language = loadLanguageSetting(store);
    s.keepPairsTogether = store.getBool(settings_keys::keepPairsTogether).value_or(true);
    // Stored as a double, cut to a whole number and then limited: 240.7 becomes 240, 12000 becomes
    // 10000 and -5 becomes 0.
    s.renamePreviewHeight = std::clamp(int(store.getDouble(settings_keys::renamePreviewHeight).value_or(0)), 0, 10000);
    s.copyFolder = store.getString(settings_keys::copyFolder).value_or(QString());
    s.backupFolders = store.getStringList(settings_keys::backupFolders).value_or(QStringList{});
    // The map already holds the defaults. A binding is replaced only if its stored text parses;
    // otherwise the default stays.
    for (auto &[command, binding] : s.keyboardShortcuts) {
        if (auto text = store.getString(settings_keys::shortcut(command))) {
            if (auto parsed = KeyboardShortcutBinding::tryParse(*text)) binding = *parsed;
        }
    }
    return s;
}

// An empty clock is replaced by the system clock. The clock supplies the times in the error log,
// so a caller can pass one with known times.
AppSettingsController::AppSettingsController(std::shared_ptr<KeyValueStore> store, Clock clock)
    : store_(std::move(store)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {
    // A QCoro task starts at once and runs on when its handle is dropped, so the constructor
    // returns while the read is still under way.
    load();
}

QCoro::Task<> AppSettingsController::load() {
    // The background thread gets its own reference to the store and does not touch this object.
    auto store = store_;
    auto reading = runInBackground([store] { return loadSettingsState(*store); });
    auto outcome = co_await reading;
    // A failed read leaves the state as it was, but loading still ends below; otherwise callers
    // waiting in loaded() would wait forever.
    if (outcome.error)
        qWarning("Settings could not be loaded: %s", qUtf8Printable(errorText(outcome.error)));
    else
        setState(std::move(*outcome.value));
    // Must be cleared before the signal: a slot that calls loaded() then returns at once instead
    // of waiting for a signal that has already been sent.
    loading_ = false;
    Q_EMIT loadEnded();
}

QCoro::Task<> AppSettingsController::loaded() {
    // loadEnded is sent once per load, so waiting for it after the load has ended would never
    // finish.
    if (!loading_) co_return;
    auto ended = qCoro(this, &AppSettingsController::loadEnded);
    co_await ended;
}

// Does nothing for a successful write. The key is named in the message so that the user can tell
// which setting will not be kept.
void AppSettingsController::checkWrite(bool ok, const QString &key) {
    if (ok) return;
    const QString message = tr("Settings could not be saved: %1 could not be written to the settings file").arg(key);
    qWarning("Settings could not be saved: %s could not be written to the settings file", qUtf8Printable(key));
    // Logged in memory only: the store has just refused a write. A later write of the log takes it along.
    setState(state().copyWith({.errorLog = withLogged({message})}));
    // Sent after the state change, so a slot that reads the error log already finds this entry.
    Q_EMIT writeFailed(message);
}

// Sets the preset alone; the colour and mode fields keep their values. Once stored, it takes the
// place of the derived preset on the next load.
void AppSettingsController::setThemePreset(AppThemePreset preset) {
    setState(state().copyWith({.themePreset = preset}));
    checkWrite(store_->setString(settings_keys::themePreset, enumName(preset)), settings_keys::themePreset);
}

void AppSettingsController::setPhotoGridSize(double size) {
    // State and store receive the same limited value, so the size does not jump after a restart.
    const double clamped = clampPhotoGridSize(size);
    setState(state().copyWith({.photoGridSize = clamped}));
    checkWrite(store_->setDouble(settings_keys::photoGridSize, clamped), settings_keys::photoGridSize);
}

void AppSettingsController::setPhotoViewMode(PhotoViewMode mode) {
    setState(state().copyWith({.photoViewMode = mode}));
    // Stored by name rather than number, so reordering the enumerators does not change the meaning
    // of a saved choice.
    checkWrite(store_->setString(settings_keys::photoViewMode, enumName(mode)), settings_keys::photoViewMode);
}

void AppSettingsController::setMergeStrategy(MetadataMergeStrategy strategy) {
    setState(state().copyWith({.mergeStrategy = strategy}));
    checkWrite(store_->setString(settings_keys::mergeStrategy, enumName(strategy)), settings_keys::mergeStrategy);
}

// An absent and an empty id both mean "no default". The key is then removed instead of written as
// empty text, and the state is cleared through a flag.
void AppSettingsController::setDefaultTemplateId(const std::optional<QString> &id) {
    if (id && !id->isEmpty()) {
        setState(state().copyWith({.defaultTemplateId = *id}));
        checkWrite(store_->setString(settings_keys::defaultTemplateId, *id), settings_keys::defaultTemplateId);
    } else {
        setState(state().copyWith({.clearDefaultTemplate = true}));
        checkWrite(store_->remove(settings_keys::defaultTemplateId), settings_keys::defaultTemplateId);
    }
}

// Follows the same rule as setDefaultTemplateId: an absent or empty id removes the key.
void AppSettingsController::setDefaultConventionId(const std::optional<QString> &id) {
    if (id && !id->isEmpty()) {
        setState(state().copyWith({.defaultConventionId = *id}));
        checkWrite(store_->setString(settings_keys::defaultConventionId, *id), settings_keys::defaultConventionId);
    } else {
        setState(state().copyWith({.clearDefaultConvention = true}));
        checkWrite(store_->remove(settings_keys::defaultConventionId), settings_keys::defaultConventionId);
    }
}

void AppSettingsController::setRawMetadata(RawMetadata value) {
    setState(state().copyWith({.rawMetadata = value}));
    checkWrite(store_->setString(settings_keys::rawMetadata, enumName(value)), settings_keys::rawMetadata);
}

void AppSettingsController::setSidecarName(SidecarName value) {
    setState(state().copyWith({.sidecarName = value}));
    checkWrite(store_->setString(settings_keys::sidecarName, enumName(value)), settings_keys::sidecarName);
}

void AppSettingsController::setLanguage(AppLanguage value) {
    setState(state().copyWith({.language = value}));
    // This is the key loadLanguageSetting reads, so the language can be found without loading the
    // other settings.
    checkWrite(store_->setString(settings_keys::language, enumName(value)), settings_keys::language);
}

void AppSettingsController::setVideoTimes(VideoTimes value) {
    setState(state().copyWith({.videoTimes = value}));
    checkWrite(store_->setString(settings_keys::videoTimes, enumName(value)), settings_keys::videoTimes);
}

void AppSettingsController::setKeepPairsTogether(bool value) {
    setState(state().copyWith({.keepPairsTogether = value}));
    checkWrite(store_->setBool(settings_keys::keepPairsTogether, value), settings_keys::keepPairsTogether);
}

void AppSettingsController::setRenamePreviewHeight(int height) {
    height = std::clamp(height, 0, 10000);
    // Compared after limiting: with 10000 in the state, a request for 12000 ends here without a
    // write.
    if (height == state().renamePreviewHeight) return;
    setState(state().copyWith({.renamePreviewHeight = height}));
    // Written as a double because loadSettingsState reads it with getDouble.
    checkWrite(store_->setDouble(settings_keys::renamePreviewHeight, height), settings_keys::renamePreviewHeight);
}

void AppSettingsController::setCopyFolder(const QString &folder) {
    // An unchanged folder costs no write. Empty text is stored as it is and reads back the same as
    // a missing key.
    if (folder == state().copyFolder) return;
    setState(state().copyWith({.copyFolder = folder}));
    checkWrite(store_->setString(settings_keys::copyFolder, folder), settings_keys::copyFolder);
}

void AppSettingsController::setBackupFolders(const QStringList &folders) {
    // The comparison includes the order, so the same folders in another order are saved as a
    // change.
    if (folders == state().backupFolders) return;
    setState(state().copyWith({.backupFolders = folders}));
    checkWrite(store_->setStringList(settings_keys::backupFolders, folders), settings_keys::backupFolders);
}

void AppSettingsController::setShowApplyConfirmation(bool value) {
    setState(state().copyWith({.showApplyConfirmation = value}));
    checkWrite(store_->setBool(settings_keys::showApplyConfirmation, value), settings_keys::showApplyConfirmation);
}

void AppSettingsController::setShowFullErrorDetails(bool value) {
    setState(state().copyWith({.showFullErrorDetails = value}));
    checkWrite(store_->setBool(settings_keys::showFullErrorDetails, value), settings_keys::showFullErrorDetails);
}

// Replaces the binding in place, which keeps the order of the map, or appends it for a command not
// yet there. Other commands are left alone, even if one has an equal binding.
void AppSettingsController::setKeyboardShortcut(PhotoShortcutCommand command, const KeyboardShortcutBinding &binding) {
    ShortcutMap map = state().keyboardShortcuts;
    bool found = false;
    for (auto &[cmd, b] : map) {
        if (cmd == command) {
            b = binding;
            found = true;
        }
    }
    if (!found) map.emplace_back(command, binding);
    setState(state().copyWith({.keyboardShortcuts = map}));
    const QString key = settings_keys::shortcut(command);
    checkWrite(store_->setString(key, binding.serialized()), key);
}

void AppSettingsController::resetKeyboardShortcuts() {
    setState(state().copyWith({.keyboardShortcuts = defaultShortcuts()}));
    // Removes the keys instead of writing the defaults, so the next load falls back on
    // defaultShortcuts(). It goes through the whole enum, not just the commands in the map, and
    // reports each refused removal separately.
    for (auto command : enumValues<PhotoShortcutCommand>()) {
        const QString key = settings_keys::shortcut(command);
        checkWrite(store_->remove(key), key);
    }
}

void AppSettingsController::clearErrorLog() {
    setState(state().copyWith({.errorLog = QStringList{}}));
    // If the removal is refused, checkWrite logs that, and the log just emptied then holds this
    // one entry.
    checkWrite(store_->remove(settings_keys::errorLog), settings_keys::errorLog);
}

// Builds the new log without storing it, which lets checkWrite and prependLog share it. Messages
// of one call get the same time and keep their order, ahead of the older entries.
QStringList AppSettingsController::withLogged(const QStringList &messages) const {
    const QString stamp = text::isoTimestamp(clock_(), false);
    QStringList log;
    for (const QString &m : messages) log.append(stamp + QStringLiteral("  ") + m);
    log.append(state().errorLog);
    // Cuts from the end, where the oldest entries are: three new messages on a full log push out
    // the three oldest.
    if (log.size() > kErrorLogLimit) log.resize(kErrorLogLimit);
    return log;
}

// The state is set before the write, so a refused write puts its own entry above these messages.
// checkWrite does not call back into this method; if it did, a store that keeps refusing would
// cause endless calls.
void AppSettingsController::prependLog(const QStringList &messages) {
    const QStringList log = withLogged(messages);
    setState(state().copyWith({.errorLog = log}));
    checkWrite(store_->setStringList(settings_keys::errorLog, log), settings_keys::errorLog);
}

// Logs the message as given; unlike recordErrors it neither trims it nor skips an empty one.
void AppSettingsController::recordError(const QString &message) { prependLog({message}); }

// The whole batch makes one state change and one write. The messages " a ", "" and "b" are logged
// as "a" and "b"; if nothing but blanks is given, the log is not touched.
void AppSettingsController::recordErrors(const QStringList &messages) {
    QStringList kept;
    for (const QString &m : messages) {
        const QString t = text::trim(m);
        if (!t.isEmpty()) kept.append(t);
    }
    if (!kept.isEmpty()) prependLog(kept);
}

// Drops defaults whose template or convention no longer exists. Both sets must be complete: a
// default is cleared, in the store too, when its id is missing from the set, so an empty set
// clears it.
void AppSettingsController::reconcileDefaults(const QSet<QString> &conventionIds, const QSet<QString> &templateIds) {
    const auto &s = state();
    // Both answers are worked out before setState, because `s` refers to the state that is about
    // to be replaced.
    const bool templateStale = s.defaultTemplateId && !templateIds.contains(*s.defaultTemplateId);
    const bool conventionStale = s.defaultConventionId && !conventionIds.contains(*s.defaultConventionId);
    if (!templateStale && !conventionStale) return;
    // One state change covers both defaults; a flag that is false leaves its default in place.
    setState(s.copyWith({.clearDefaultTemplate = templateStale, .clearDefaultConvention = conventionStale}));
    if (templateStale) checkWrite(store_->remove(settings_keys::defaultTemplateId), settings_keys::defaultTemplateId);
    if (conventionStale)
        checkWrite(store_->remove(settings_keys::defaultConventionId), settings_keys::defaultConventionId);
}
