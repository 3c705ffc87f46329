// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogues of the user's language: Tabquill's own, built into the
// program, and Qt's for its standard buttons and dialogs where they are
// installed. English, the program's own language, needs none; a language
// without a catalogue of Tabquill's leaves every text English.
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <optional>

class Translations {
public:
    // Installs the catalogues of the first of locale's languages (for the
    // system's: LANGUAGE, then LC_ALL, LC_MESSAGES or LANG) that is English
    // or has a catalogue of Tabquill's.
    explicit Translations(const QLocale& locale);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // The language of the catalogue in use ("de"), empty for English.
    [[nodiscard]] QString language() const { return language_; }

private:
    std::optional<QTranslator> qt_;
    std::optional<QTranslator> own_;
    QString language_;
};
