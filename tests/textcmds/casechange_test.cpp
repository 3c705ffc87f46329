// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcmds/casechange.h"
#include "notation.h"

#include <gtest/gtest.h>

TEST(CaseChange, EachRuleOnLettersOfEveryKind)
{
    using C = CaseChange;
    const struct {
        CaseChange change;
        QByteArray before, after;
    } cases[] = {
        // Upper touches only a to z.
        {C::Upper, t("straße·élan"), t("STRAßE·éLAN")},
        {C::Upper, t("αβγ·жук·abc⏎"), t("αβγ·жук·ABC⏎")},
        // Lower takes every letter that has a small form.
        {C::Lower, t("ÉCOLE·ABC"), t("école·abc")},
        {C::Lower, t("ΑΒΓ·ЖУК·ŒŠŸ"), t("αβγ·жук·œšÿ")},
        {C::Lower, "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},   // Deseret, beyond 16 bits
        {C::Lower, "\xC8\xBE", "\xE2\xB1\xA6"},               // Ⱦ to ⱦ grows a byte
        {C::Lower, t("straße·1234"), t("straße·1234")},
        {C::Lower, t("İSTANBUL·İi"), t("istanbul·ii")},   // simple mapping: İ shrinks to one byte
        // Word raises the first character and those after a space, tab or break.
        {C::Word, t("the·quick·(brown)·fox-trot"), t("The·Quick·(brown)·Fox-trot")},
        {C::Word, t("mIXED·wORDS"), t("MIXED·WORDS")},
        {C::Word, "a\tb\nc\r\nd\re", "A\tB\nC\r\nD\rE"},
        {C::Word, t("ord·élan·ärger"), t("Ord·élan·ärger")},
        {C::Word, t("··x"), t("··X")},
        // Reverse swaps A to Z and a to z; other letters stay.
        {C::Reverse, t("Hello·World"), t("hELLO·wORLD")},
        {C::Reverse, t("Éa·éA·ß"), t("ÉA·éa·ß")},
    };
    for (const auto& c : cases) {
        const BlockRewrite r = changeCase(c.before, c.change);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.text, c.after) << int(c.change) << ": " << shown(c.before) << " -> " << shown(r.text);
        EXPECT_EQ(r.selection, SelectionAfter::CaretAfterText);
    }
}

TEST(CaseChange, StrayBytesAndNulComeBackUnchanged)
{
    // A cut sequence, a lone continuation byte, an overlong form of 'A', NUL.
    const QByteArray before("a\xC3\0B\x80\xC1\x81z\xE2\x82", 11);
    const struct {
        CaseChange change;
        QByteArray after;
    } cases[] = {
        {CaseChange::Upper, QByteArray("A\xC3\0B\x80\xC1\x81Z\xE2\x82", 11)},
        {CaseChange::Lower, QByteArray("a\xC3\0b\x80\xC1\x81z\xE2\x82", 11)},
        {CaseChange::Word, QByteArray("A\xC3\0B\x80\xC1\x81z\xE2\x82", 11)},
        {CaseChange::Reverse, QByteArray("A\xC3\0b\x80\xC1\x81Z\xE2\x82", 11)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(changeCase(before, c.change).text, c.after) << int(c.change);
}
