#include "import/codepage.h"

#include <QStringDecoder>

#include <limits>

namespace {

// The code pages of the old Windows exports that write no charset, in the order a tie is
// settled: Western first.
constexpr const char *kCodePages[] = {"windows-1252", "windows-1250", "windows-1251",
                                      "windows-1253", "windows-1255"};

enum class Ecriture { Aucune, Latine, Cyrillique, Grecque, Hebraique, Autre };

Ecriture EcritureDe(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x250 || (u >= 0x1E00 && u <= 0x1EFF))
        return Ecriture::Latine;
    if (u >= 0x400 && u <= 0x52F)
        return Ecriture::Cyrillique;
    if (u >= 0x370 && u <= 0x3FF)
        return Ecriture::Grecque;
    if (u >= 0x590 && u <= 0x5FF)
        return Ecriture::Hebraique;
    return Ecriture::Autre;
}

} // namespace

namespace CodePage {

QByteArray TexteDuFichier(const QByteArray &data, bool &texte)
{
    texte = false;
    const auto decoder = [&texte](QStringDecoder::Encoding e, QByteArrayView octets) {
        texte = true;
        QStringDecoder d(e);
        return QString(d.decode(octets)).toUtf8();
    };
    const QByteArrayView v(data);
    if (v.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)))
        return decoder(QStringDecoder::Utf32LE, v.sliced(4));
    if (v.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return decoder(QStringDecoder::Utf32BE, v.sliced(4));
    if (v.startsWith("\xFF\xFE"))
        return decoder(QStringDecoder::Utf16LE, v.sliced(2));
    if (v.startsWith("\xFE\xFF"))
        return decoder(QStringDecoder::Utf16BE, v.sliced(2));
    if (v.startsWith("\xEF\xBB\xBF"))
        return data.mid(3);
    // Without a mark: "B\0E\0" or "\0B\0E", an ASCII character and a NUL, twice.
    if (v.size() >= 4 && v.at(0) != 0 && v.at(1) == 0 && v.at(2) != 0 && v.at(3) == 0)
        return decoder(QStringDecoder::Utf16LE, v);
    if (v.size() >= 4 && v.at(0) == 0 && v.at(1) != 0 && v.at(2) == 0 && v.at(3) != 0)
        return decoder(QStringDecoder::Utf16BE, v);
    return data;
}

bool EstUtf8(QByteArrayView b)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString s = utf8.decode(b); // decoded only once made a QString
    return !utf8.hasError();
}

QString CharsetOctet(const QString &nom)
{
    const QString n = nom.trimmed();
    if (n.isEmpty() || n.startsWith(u"utf", Qt::CaseInsensitive)
        || n.startsWith(u"ucs", Qt::CaseInsensitive)
        || n.startsWith(u"unicode", Qt::CaseInsensitive))
        return {};
    return QStringDecoder(n.toLatin1().constData()).isValid() ? n : QString();
}

// Every word (a run of letters) that holds a letter beyond ASCII counts for the code page when
// its letters belong to one script and have the shape words of that script have, against it
// otherwise; a byte the code page does not define counts heavily against it. Names and notes in
// the wrong code page give words of mixed scripts (Latin and Cyrillic), of accented Latin letters
// only, capitals inside Cyrillic or Greek words, Hebrew final letters inside a word, or signs
// between letters.
int Vraisemblance(const QString &t)
{
    int score = 0;
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = t.at(i);
        if (c == QChar::ReplacementCharacter || (c.unicode() >= 0x80 && c.unicode() < 0xA0)) {
            score -= 10;
            ++i;
            continue;
        }
        if (!c.isLetter() && !c.isMark()) {
            // A sign beyond ASCII against a letter ("ma³opolskie", "£ódŸ"): a letter of another
            // code page.
            const bool contreLettre =
                (i > 0 && t.at(i - 1).isLetter()) || (i + 1 < n && t.at(i + 1).isLetter());
            if (c.unicode() >= 0x80 && contreLettre)
                score -= 3;
            ++i;
            continue;
        }
        qsizetype fin = i;
        while (fin < n && (t.at(fin).isLetter() || t.at(fin).isMark()))
            ++fin;
        int lettres = 0, horsAscii = 0, casse = 0, minuscules = 0, majuscules = 0, finales = 0;
        bool melange = false;
        Ecriture ecriture = Ecriture::Aucune;
        bool debutMarque = t.at(i).isMark();
        for (qsizetype k = i; k < fin; ++k) {
            const QChar x = t.at(k);
            if (x.isMark())
                continue;
            ++lettres;
            if (x.unicode() >= 0x80)
                ++horsAscii;
            const Ecriture e = EcritureDe(x);
            if (ecriture == Ecriture::Aucune)
                ecriture = e;
            else if (e != ecriture)
                melange = true;
            if (x.isLower())
                ++minuscules;
            if (x.isUpper()) {
                ++majuscules;
                if (x.unicode() >= 0x80 && k > i && t.at(k - 1).isLower())
                    ++casse;
            }
            // ך ם ן ף ץ: written only at the end of a word.
            const bool finale = x == u'\u05DA' || x == u'\u05DD' || x == u'\u05DF' || x == u'\u05E3'
                                || x == u'\u05E5';
            if (finale && k + 1 < fin)
                ++finales;
        }
        if (horsAscii > 0) {
            if (melange || ecriture == Ecriture::Autre)
                score -= 5;
            else if (ecriture == Ecriture::Latine && horsAscii >= 3 && horsAscii * 2 > lettres)
                score -= 3;
            else
                score += 1;
            score -= 2 * (casse + finales + (debutMarque ? 1 : 0));
            // A Cyrillic or Greek word without any capital: lower-case Hebrew read in the wrong
            // code page looks like one (names begin with a capital).
            if ((ecriture == Ecriture::Cyrillique || ecriture == Ecriture::Grecque)
                && majuscules == 0 && minuscules > 0)
                score -= 1;
        }
        i = fin;
    }
    return score;
}

QString Devine(const QString &indice, const QByteArray &echantillon)
{
    if (!indice.isEmpty())
        return indice;
    QString meilleure = QString::fromLatin1(kCodePages[0]);
    if (echantillon.isEmpty())
        return meilleure;
    int meilleurScore = std::numeric_limits<int>::min();
    for (const char *cp : kCodePages) {
        QStringDecoder d(cp);
        if (!d.isValid())
            continue;
        const int score = Vraisemblance(d.decode(echantillon));
        if (score > meilleurScore) {
            meilleurScore = score;
            meilleure = QString::fromLatin1(cp);
        }
    }
    return meilleure;
}

} // namespace CodePage
