#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Writes the file whole or not at all: the bytes go to a temporary file in the same folder, which
// is flushed, synced and renamed over the old file, and the folder is synced. Throws IoError with
// the system's reason ("Could not write <path>: No space left on device"); the old file is then
// as it was. (QSaveFile alone commits a file it could not fill, empty on a full disk.)
// With `syncItsFolder` false the caller syncs the folder itself (once after many files).
void writeFileAtomically(const QString &path, const QByteArray &bytes, bool syncItsFolder = true);
// The same with `size` bytes read from `source`, from where it stands, a piece at a time: a file
// of any size is written without being held in memory.
void writeFileAtomically(const QString &path, QIODevice &source, qint64 size, bool syncItsFolder = true);

// Rewrites the file itself rather than replacing it, so that its other names (hard links) see the
// new bytes: the room is taken first (a full disk stops it before the first byte), then the bytes
// are written, the file cut to their length and synced. Never follows a link. Throws IoError.
void writeFileInPlace(const QString &path, const QByteArray &bytes);
void writeFileInPlace(const QString &path, QIODevice &source, qint64 size);

// Makes a new, renamed or removed entry of the folder durable.
void syncFolder(const QString &folder);
