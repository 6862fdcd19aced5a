#include "platform/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace {

// Every text 40% longer and bracketed, its placeholders kept: what a longer language does to a
// layout, and which texts never went through a translation.
class PseudoTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override {
        const QString text = QString::fromUtf8(source);
        if (text.trimmed().isEmpty()) return text;
        const qsizetype extra = (text.size() * 2 + 4) / 5;
        QString padding;
        for (qsizetype i = 0; i < extra; ++i) padding += QChar(i % 2 ? u'~' : u'\u00B7');
        return QStringLiteral("[%1 %2]").arg(text, padding);
    }
};

// The languages the program speaks, by code: English, German, French.
const QStringList &supportedLanguages() {
    static const QStringList languages{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")};
    return languages;
}

}  // namespace

QString languageFor(const QString &choice) {
    if (supportedLanguages().contains(choice)) return choice;
    for (const QString &wanted : QLocale::system().uiLanguages()) {
        const QString code = wanted.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        if (supportedLanguages().contains(code)) return code;
    }
    return QStringLiteral("en");
}

void speak(const QString &language) {
    auto *app = QCoreApplication::instance();
    if (qEnvironmentVariableIntValue("BRANTLOW_PSEUDO_LANGUAGE") == 1) {
        QCoreApplication::installTranslator(new PseudoTranslator(app));
        return;
    }
    auto *own = new QTranslator(app);
    if (own->load(QStringLiteral(":/i18n/brantlow_%1.qm").arg(language)))
        QCoreApplication::installTranslator(own);
    else
        delete own;
    if (language != QLatin1String("en")) {
        auto *qt = new QTranslator(app);
        if (qt->load(QStringLiteral("qtbase_%1").arg(language), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
        else
            delete qt;
    }
    // Numbers, dates and sizes as a person of that language writes them; the program's own texts
    // and files keep their fixed forms.
    const QLocale system = QLocale::system();
    QLocale::setDefault(system.language() == QLocale(language).language() ? system : QLocale(language));
}
