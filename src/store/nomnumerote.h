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

// The name without the characters that the file systems of other systems refuse in a file
// name (exFAT and FAT sticks, Windows shares: the ASCII controls and : " < > | ? *), its blanks
// collapsed and trimmed; "" when nothing is left. A record whose file cannot be made under its
// own name is stored under a free numbered name made from this one.
QString NomPortable(const QString &nom);

} // namespace Store
