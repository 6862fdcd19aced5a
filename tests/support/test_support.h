#pragma once

#include "platform/platform.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>

// A wait for a state ends as soon as the state is reached; its limit only decides how long a
// failing test takes. QtTest's 5 seconds fail on a loaded machine (an apply of three photos took
// 12 s beside two CPU-bound processes), so every wait gets a minute.
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 60000)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, 60000)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 60000)

namespace testing {

// Points HOME and the XDG folders at a fresh temporary folder for the whole test process.
void isolateHome();

class RecordingClipboard final : public Clipboard {
public:
    void setText(const QString &text) override { text_ = text; }
    QString text() const override { return text_; }

private:
    QString text_;
};

// Answers file dialogs from queued answers; records what was asked.
class ScriptedDialogs final : public FileDialogs {
public:
    struct Request {
        QString title;
        QString suggestedName;
        QStringList extensions;
    };
    std::deque<QStringList> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::vector<Request> requests;
    bool failOpen = false;

    QStringList openFiles(const QString &title, const QStringList &extensions) override;
    std::optional<QString> saveFile(const QString &title, const QString &suggestedName,
                                    const QStringList &extensions) override;
    std::optional<QString> openFolder(const QString &title, const QString &start) override;
};

// A platform over a temporary folder: documents, support folder and settings file inside it,
// the real process runner and packaged assets, a recording clipboard and scripted dialogs.
struct TestPlatform {
    explicit TestPlatform(const QString &root);
    Platform platform;
    std::shared_ptr<RecordingClipboard> clipboard;
    std::shared_ptr<ScriptedDialogs> dialogs;
    QString documents, support, settingsFile;
};

// The visible top-level dialog with this object name, or null.
template <class T = QDialog>
T *openDialog(const QString &name) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return qobject_cast<T *>(w);
    return nullptr;
}

// The push button with this text among the children of `parent`, or null.
inline QPushButton *buttonOf(QWidget *parent, const QString &text) {
    for (QPushButton *b : parent->findChildren<QPushButton *>())
        if (b->text() == text) return b;
    return nullptr;
}

// Writes a small real image; the format follows the file's extension (jpg, png, tif).
void writeImage(const QString &path, int width = 64, int height = 48, QColor color = QColor(200, 120, 40));
// Runs the real ExifTool with the arguments and returns its output; an error is logged as a warning.
QString exiftool(const QStringList &args);
// A folder holding a program named `name` that runs `script` (a shell script body).
QString writeScript(const QString &dir, const QString &name, const QString &script);
// Replaces PATH while it lives, e.g. to hide ExifTool.
struct ScopedPath {
    QByteArray saved = qgetenv("PATH");
    explicit ScopedPath(const QString &path) { qputenv("PATH", path.toUtf8()); }
    ~ScopedPath() { qputenv("PATH", saved); }
};

// A folder on which writes fail for want of room while `fill` holds: a small tmpfs filled up
// where the test may mount one (as root), else the process's file-size limit lowered, which makes
// every write beyond a few bytes fail alike (EFBIG instead of ENOSPC). `growthStops` takes the
// limit always: then also an append into a file's last, partly filled block fails.
class FullDisk {
public:
    enum class Mode { noRoom, growthStops };
    explicit FullDisk(Mode mode = Mode::noRoom);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    QString path() const { return path_; }
    void fill();
    void free();
    bool mounted() const { return mounted_; }

private:
    QTemporaryDir dir_;
    QString path_;
    bool mounted_ = false;
    bool full_ = false;
};

// The path of a committed test file under tests/fixtures.
inline QString fixture(const QString &name) { return QStringLiteral(BRANTLOW_FIXTURES_DIR "/") + name; }

// Reads a file whole.
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

}  // namespace testing

// Like QTEST_MAIN, with HOME and the XDG folders isolated first. The texts are the sources'
// (no catalogue is loaded), numbers and dates as in the US.
#define BRANTLOW_TEST_MAIN(TestObject)                                         \
    int main(int argc, char **argv) {                                          \
        testing::isolateHome();                                                \
        QApplication app(argc, argv);                                          \
        app.setAttribute(Qt::AA_Use96Dpi, true);                               \
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); \
        TestObject tc;                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                             \
        return QTest::qExec(&tc, argc, argv);                                  \
    }
