#include "cli/cli.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace cli {
namespace {

// Options Qt itself takes for the window.
const QStringList kWindowOptions{QStringLiteral("-platform"), QStringLiteral("-style"), QStringLiteral("-reverse"),
                                 QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowtitle"),
                                 QStringLiteral("-qwindowicon"), QStringLiteral("-display"),
                                 QStringLiteral("-geometry")};

QString usage() {
    return QStringLiteral(
        "Usage: brantlow-metadata [COMMAND] [OPTIONS]\n"
        "\n"
        "Without a command, opens the window.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this help, or a command's help after the command\n"
        "  -v, --version  Show the version\n");
}

}  // namespace

bool wantsCommandLine(const QStringList &args) {
    if (args.isEmpty()) return false;
    return !kWindowOptions.contains(args.first());
}

int run(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brantlow"));
    QCoreApplication::setApplicationName(QStringLiteral("Brantlow Metadata"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRANTLOW_VERSION));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString first = args.first();
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        out << "Brantlow Metadata " << BRANTLOW_VERSION << "\n";
        return 0;
    }
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        out << usage();
        return 0;
    }
    err << "brantlow-metadata: unknown command or option '" << first << "' (see brantlow-metadata --help)\n";
    return 2;
}

}  // namespace cli
