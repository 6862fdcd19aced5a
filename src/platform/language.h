#pragma once

#include <QString>

// The language to speak for a choice ("system", "en", "de", "fr"): the choice itself, or for
// "system" the first of the desktop's languages (QLocale::uiLanguages) the program speaks, else
// English.
QString languageFor(const QString &choice);

// Speaks `language` from now on: the program's catalogue (":/i18n/brantlow_<language>.qm"; English
// has one for its plural forms) and Qt's own (qtbase_<language>.qm, for the standard dialogs),
// and the locale for numbers, dates and sizes shown to a person. With BRANTLOW_PSEUDO_LANGUAGE=1
// every text instead comes out 40% longer and in brackets, so that a text left untranslated or cut
// shows at once. Call once, on the thread of the application object, before any text is made.
void speak(const QString &language);
