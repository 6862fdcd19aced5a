#pragma once

#include <QString>

enum class RenameOutcome { renamed, targetExists, failed };

// Renames a file without ever replacing an existing target, atomically where the file system
// allows: a target that exists (or appears meanwhile) yields targetExists and changes nothing.
// On failure `error` receives the system's description.
RenameOutcome renameNoReplace(const QString &from, const QString &to, QString *error);
