#pragma once

#include "platform/platform.h"

#include <QStringList>
#include <memory>

// Lets the user pick photos in the native open dialog.
class FileSelectionService {
public:
    explicit FileSelectionService(std::shared_ptr<FileDialogs> dialogs) : dialogs_(std::move(dialogs)) {}

    // The chosen files in the dialog's order; empty when cancelled. Several files may be chosen.
    QStringList pickPhotoPaths();

private:
    std::shared_ptr<FileDialogs> dialogs_;
};
