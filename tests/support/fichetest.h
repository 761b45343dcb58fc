#pragma once
// Helpers the record and date tests share: dates written briefly, and two records compared
// field by field, so that a failure names the field.

#include "store/dates.h"
#include "store/fiche.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include <string>

namespace testsupport {

inline DateHeure dh(int y, int mo, int d, int h = 12, int mi = 0, int s = 0)
{
    return DateHeure(QDate(y, mo, d), QTime(h, mi, s));
}

inline std::string show(const DateHeure &d)
{
    return d.isNull() ? std::string("null") : d.SqlDateTime().toStdString();
}

// The fields a record file carries (not the name, the date, the turnover or the bookkeeping).
inline void expectMemesChamps(const Fiche &a, const Fiche &b, bool memesIds = true)
{
    EXPECT_EQ(a.CP_CodeClient(), b.CP_CodeClient());
    EXPECT_EQ(a.CP_Type(), b.CP_Type());
    EXPECT_EQ(a.CP_Rang(), b.CP_Rang());
    EXPECT_EQ(a.CP_SiteWeb(), b.CP_SiteWeb());
    EXPECT_EQ(a.CP_IdCodeAcces(), b.CP_IdCodeAcces());
    EXPECT_EQ(a.CP_NoFormDate, b.CP_NoFormDate);
    EXPECT_EQ(a.CP_Marque(), b.CP_Marque());
    EXPECT_EQ(a.CPEtsNom(), b.CPEtsNom());
    EXPECT_EQ(a.CPEtsRue(), b.CPEtsRue());
    EXPECT_EQ(a.CPEtsRuZip(), b.CPEtsRuZip());
    EXPECT_EQ(a.CPEtsCodePost(), b.CPEtsCodePost());
    EXPECT_EQ(a.CPEtsVille(), b.CPEtsVille());
    EXPECT_EQ(a.CPEtsPays(), b.CPEtsPays());
    EXPECT_EQ(a.CPPersFnct(), b.CPPersFnct());
    EXPECT_EQ(a.CPPersPrenom(), b.CPPersPrenom());
    EXPECT_EQ(a.CPPersNom(), b.CPPersNom());
    EXPECT_EQ(a.CPPersTel(), b.CPPersTel());
    EXPECT_EQ(a.CPPersPort(), b.CPPersPort());
    EXPECT_EQ(a.CPPersEmail(), b.CPPersEmail());
    if (memesIds) {
        EXPECT_EQ(a.CPPersDateId(), b.CPPersDateId());
    }
    EXPECT_EQ(a.CP_Note(), b.CP_Note());
    EXPECT_EQ(a.CP_Rapport(), b.CP_Rapport());
}

// Every stored field of two records, the name, the date and the turnover summary included.
inline void expectMemeFiche(const Fiche &a, const Fiche &b)
{
    EXPECT_EQ(a.CP_NomFich(), b.CP_NomFich());
    EXPECT_EQ(a.CP_DateModif, b.CP_DateModif);
    expectMemesChamps(a, b);
    EXPECT_EQ(a.CP_ChiAff(), b.CP_ChiAff());
}

} // namespace testsupport
