#pragma once

#include <QStringList>

namespace cli {

// True when the arguments ask for the command line (a sub-command, --help, --version or any other
// option) rather than the window; paths alone open the window with those photos. `args`
// excludes the program name.
bool wantsCommandLine(const QStringList &args);

// The paths to open in the window: the arguments that are not the window's own options.
QStringList windowPaths(const QStringList &args);

// Runs the command line without a window; returns the exit code (0 ran, 1 failed, 2 wrong usage).
int run(int argc, char **argv);

}  // namespace cli
