#pragma once
// Helpers the record and date tests share: dates written briefly, a record's single
// establishment, and two records compared field by field, so that a failure names the field.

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

// Appends one event to the index's event lists: done (chM), its date, its text and its record
// (-1: none).
inline void AddEvnt(BaseDonnees &bd, bool chM, const DateHeure &d, const QString &texte, int noF)
{
    bd.TbEvntChM.append(chM);
    bd.TbEvntDate.append(d);
    bd.TbEvntTxt.append(texte);
    bd.TbEvntNoF.append(noF);
}

// One establishment named nom, its other fields empty.
inline void unEtablissement(Fiche &f, const QString &nom)
{
    f.setCPEtsNom(u'\t' + nom);
    f.setCPEtsPays(QStringLiteral("\t"));
    f.setCPEtsVille(f.CPEtsPays());
    f.setCPEtsCodePost(f.CPEtsVille());
    f.setCPEtsRuZip(f.CPEtsCodePost());
    f.setCPEtsRue(f.CPEtsRuZip());
}

// The fields a record file carries (not the name, the date, the turnover or the bookkeeping).
inline void expectMemesChamps(const Fiche &a, const Fiche &b, bool memesIds = true)
{
    EXPECT_EQ(a.CP_CodeClient().toString(), b.CP_CodeClient().toString());
    EXPECT_EQ(a.CP_Type().toString(), b.CP_Type().toString());
    EXPECT_EQ(a.CP_Rang().toString(), b.CP_Rang().toString());
    EXPECT_EQ(a.CP_SiteWeb().toString(), b.CP_SiteWeb().toString());
    EXPECT_EQ(a.CP_IdCodeAcces().toString(), b.CP_IdCodeAcces().toString());
    EXPECT_EQ(a.CP_NoFormDate, b.CP_NoFormDate);
    EXPECT_EQ(a.CP_Marque().toString(), b.CP_Marque().toString());
    EXPECT_EQ(a.CPEtsNom().toString(), b.CPEtsNom().toString());
    EXPECT_EQ(a.CPEtsRue().toString(), b.CPEtsRue().toString());
    EXPECT_EQ(a.CPEtsRuZip().toString(), b.CPEtsRuZip().toString());
    EXPECT_EQ(a.CPEtsCodePost().toString(), b.CPEtsCodePost().toString());
    EXPECT_EQ(a.CPEtsVille().toString(), b.CPEtsVille().toString());
    EXPECT_EQ(a.CPEtsPays().toString(), b.CPEtsPays().toString());
    EXPECT_EQ(a.CPPersFnct().toString(), b.CPPersFnct().toString());
    EXPECT_EQ(a.CPPersPrenom().toString(), b.CPPersPrenom().toString());
    EXPECT_EQ(a.CPPersNom().toString(), b.CPPersNom().toString());
    EXPECT_EQ(a.CPPersTel().toString(), b.CPPersTel().toString());
    EXPECT_EQ(a.CPPersPort().toString(), b.CPPersPort().toString());
    EXPECT_EQ(a.CPPersEmail().toString(), b.CPPersEmail().toString());
    if (memesIds) {
        EXPECT_EQ(a.CPPersDateId().toString(), b.CPPersDateId().toString());
    }
    EXPECT_EQ(a.CP_Note().toString(), b.CP_Note().toString());
    EXPECT_EQ(a.CP_Rapport().toString(), b.CP_Rapport().toString());
}

// Every stored field of two records, the name, the date and the turnover summary included.
inline void expectMemeFiche(const Fiche &a, const Fiche &b)
{
    EXPECT_EQ(a.CP_NomFich().toString(), b.CP_NomFich().toString());
    EXPECT_EQ(a.CP_DateModif, b.CP_DateModif);
    expectMemesChamps(a, b);
    EXPECT_EQ(a.CP_ChiAff().toString(), b.CP_ChiAff().toString());
}

} // namespace testsupport
