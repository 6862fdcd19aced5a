/*
 * Adds the system clipboard and Qt's file dialogs to Platform::system(), which leaves both empty.
 * Each dialog call opens over the active window and returns when the user has answered.
 */
#include "platform/widgets/gui_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>

namespace {

class SystemClipboard final : public Clipboard {
public:
    void setText(const QString &text) override { QGuiApplication::clipboard()->setText(text); }
    QString text() const override { return QGuiApplication::clipboard()->text(); }
};

// Builds a filter without a label: jpg and png give "(*.jpg *.png)". An empty list gives an empty
// filter, which hides nothing.
QString filterFor(const QStringList &extensions) {
    QStringList patterns;
    for (const QString &e : extensions) patterns << QStringLiteral("*.") + e;
    return patterns.isEmpty() ? QString() : QStringLiteral("(%1)").arg(patterns.join(u' '));
}

class NativeFileDialogs final : public FileDialogs {
public:
    QStringList openFiles(const QString &title, const QStringList &extensions) override {
        // The empty directory argument lets Qt choose where the dialog starts.
        return QFileDialog::getOpenFileNames(QApplication::activeWindow(), title, QString(), filterFor(extensions));
    }
    std::optional<QString> saveFile(const QString &title, const QString &suggestedName,
                                    const QStringList &extensions) override {
        const QString path =
            QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggestedName, filterFor(extensions));
        // Qt returns an empty path when the dialog is cancelled.
        if (path.isEmpty()) return std::nullopt;
        return path;
    }
    std::optional<QString> openFolder(const QString &title, const QString &start) override {
        const QString path = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start);
        // As in saveFile(), an empty path means cancelled.
        if (path.isEmpty()) return std::nullopt;
        return path;
    }
};

}  // namespace

Platform guiPlatform() {
    Platform p = Platform::system();
    p.clipboard = std::make_shared<SystemClipboard>();
    p.dialogs = std::make_shared<NativeFileDialogs>();
    return p;
}
