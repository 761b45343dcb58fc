#pragma once
// The text of a vCard file and the code page of its values that name no charset.
//
// Pure functions, callable from any thread.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace CodePage {

// A file's bytes as the vCard reader reads them: UTF-16 and UTF-32 files (with a byte-order mark,
// or UTF-16 recognised by the NUL byte of every other ASCII character) are made UTF-8, the UTF-8
// byte-order mark is dropped. texte tells that the values are then characters already.
QByteArray TexteDuFichier(const QByteArray &data, bool &texte);

// True when b is valid UTF-8.
bool EstUtf8(QByteArrayView b);

// A charset a value names, when it decodes single bytes: "" for an unknown one and for UTF-8, 16
// and 32.
QString CharsetOctet(const QString &nom);

// How much a text decoded in some code page looks like words of one language (higher is more
// alike); see Devine.
int Vraisemblance(const QString &t);

// The code page of a file's values that name no charset and are not UTF-8 (old Windows exports):
// indice when it is not empty (a charset another value of the file names: the writing program's
// code page), else the one of Windows-1252, 1250, 1251, 1253 and 1255 in which echantillon (those
// values' bytes) reads most like words of one script, Windows-1252 on a tie or without any.
QString Devine(const QString &indice, const QByteArray &echantillon);

} // namespace CodePage
