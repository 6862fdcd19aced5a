#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;
struct Platform;

// Hands a web address to the system's opener. If that fails, the address goes to the clipboard
// and, while `context` is still shown, a notice says so. Never fails towards its caller.
QCoro::Task<> openExternalUrl(const Platform &platform, QWidget *context, QString url);

// The system command that opens a web address: `open` on macOS, `xdg-open` elsewhere.
QString webOpenerProgram();
