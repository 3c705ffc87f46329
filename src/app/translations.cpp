// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

// Loads name_<language>.qm from folder ("de_DE" falls back to "de") and
// installs it; false when there is none.
bool install(std::optional<QTranslator>& translator, const QString& name, const QString& language,
             const QString& folder)
{
    translator.emplace();
    if (translator->load(name + QLatin1Char('_') + language, folder) && QCoreApplication::installTranslator(&*translator))
        return true;
    translator.reset();
    return false;
}

}

Translations::Translations(const QLocale& locale)
{
    for (QString language : locale.uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        const QLocale::Language spoken = QLocale(language).language();
        if (spoken == QLocale::English || spoken == QLocale::C)
            return;
        // Qt's first: the catalogue installed last is asked first, so Tabquill's words win.
        (void)install(qt_, QStringLiteral("qtbase"), language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (install(own_, QStringLiteral("tabquill"), language, QStringLiteral(":/i18n"))) {
            language_ = QLocale::languageToCode(spoken);
            return;
        }
        if (qt_) {
            QCoreApplication::removeTranslator(&*qt_);
            qt_.reset();
        }
    }
}

Translations::~Translations()
{
    if (own_)
        QCoreApplication::removeTranslator(&*own_);
    if (qt_)
        QCoreApplication::removeTranslator(&*qt_);
}
