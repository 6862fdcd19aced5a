#pragma once

#include <QStringList>

namespace cli {

// True when the arguments ask for the command line (a sub-command, --help, --version or anything
// unknown) rather than the window. `args` excludes the program name.
bool wantsCommandLine(const QStringList &args);

// Runs the command line without a window; returns the exit code (0 ran, 1 failed, 2 wrong usage).
int run(int argc, char **argv);

}  // namespace cli
