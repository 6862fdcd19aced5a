#pragma once

#include <QCoroTask>

class QWidget;
class Registry;

// Puts back the names of the last apply, off the UI thread: asks first when `ask` is set (naming
// the apply's time, template, rule and number of photos), gives the path updates to the photo
// list, and reports "Restored <k> name(s)." with the apply's handling of warnings.
QCoro::Task<> undoLastApply(Registry &registry, QWidget *context, bool ask);
