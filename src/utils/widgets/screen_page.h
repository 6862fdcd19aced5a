#pragma once

#include <QWidget>

// Base of the three screens: the window background and a page title, until each screen
// fills its own body.
class ScreenPage : public QWidget {
    Q_OBJECT
public:
    ScreenPage(const QString &title, const QString &supporting, QWidget *parent);
};
