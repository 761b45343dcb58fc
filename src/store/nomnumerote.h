#pragma once
// Numbered record names: "name ~n", the free name a record gets when the one it should bear is
// taken (a contact whose company names a record already, a new record closed with nobody to
// ask under another record's name).
//
// Pure functions, table-tested, callable from any thread.

#include <QString>

#include <functional>

namespace Store {

// Longest record name, in characters (as the record window keeps it: NettoyerNomFiche).
inline constexpr int kLongNomMax = 60;

// Numbered names run from 1 to kNumeroMax - 1.
inline constexpr int kNumeroMax = 1000;

// "name ~n": the name cut (at a character, trailing blanks dropped) so that the whole stays
// within kLongNomMax characters.
QString NomNumerote(const QString &nom, int n);

// The first numbered name of base (NomNumerote, n from 1 up) that pris does not say taken; ""
// when every one up to kNumeroMax - 1 is.
QString NomNumeroteLibre(const QString &base, const std::function<bool(const QString &)> &pris);

} // namespace Store
