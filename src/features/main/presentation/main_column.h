#pragma once

#include <QFrame>
#include <QScrollArea>
#include <QWidget>
#include <functional>

class ElidedLabel;
class Fade;
class DropOutline;
class PhotoBrowserController;
class QLabel;
class QPushButton;

// The main screen's column: it takes dropped files, outlined while they are dragged over it.
class DropColumn : public QWidget {
public:
    DropColumn(PhotoBrowserController &photos, QWidget *parent);
    void setDragging(bool dragging);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    PhotoBrowserController &photos_;
    DropOutline *outline_;
};

// Holds the column: as large as the view while its pieces fit, taller and scrolling when the
// view is shorter than the pieces at their smallest, so they never run over each other. (A
// resizable scroll area would scroll as soon as they are below their preferred heights.)
class ColumnScroll : public QScrollArea {
public:
    ColumnScroll(QWidget *column, QWidget *parent);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();
};

// What the column shows without photos: a headline, a line of help, and buttons to pick photos
// or add a folder with its subfolders; it lights up while files are dragged over.
class EmptyPanel : public QWidget {
public:
    EmptyPanel(std::function<void()> pick, std::function<void()> addFolder, QWidget *parent);
    void setDragging(bool dragging);
    QString headline() const;
    void refreshIcon();
    // "Import from <name>" for a mounted card, or none for "".
    void offerCard(const QString &name, const QString &root);
    QPushButton *cardButton() const { return card_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fade *fade_;
    QLabel *icon_;
    QLabel *headline_;
    QPushButton *pick_;
    QPushButton *card_;
};

// The photo list's error: one line pointing to Settings, or the whole message when full details
// are asked for, with a Dismiss button.
class ErrorNotice : public QFrame {
public:
    ErrorNotice(std::function<void()> dismiss, QWidget *parent);
    void show(const QString &message, bool fullDetails);
    QString shownText() const;

private:
    QLabel *icon_;
    ElidedLabel *text_;
    QLabel *full_;
    QPushButton *dismiss_;
};
