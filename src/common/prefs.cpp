#include "prefs.h"

#include "app.h"
#include "fileitems.h"
#include "fncts.h"
#include "localisation.h"
#include "textclean.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QString kSep = QStringLiteral(" :@: ");

#ifdef Q_OS_WIN
const QString kLineEnd = QStringLiteral("\r\n");
#else
const QString kLineEnd = QStringLiteral("\n");
#endif

// The keys, in the order the file is written.
enum Cle {
    KDateLaunch,
    KAutoCheckUpdate,
    KAfficherHelpTag,
    KEffetsSonores,
    KFenetreWinMain,
    KFenetreWinFiche,
    KFenetreWinChiffrAff,
    KFenetreWinMarques,
    KFenetreWinEvnts,
    KAffFEvenements,
    KLargeurColListFicheCP,
    KLargeurColListChiAff,
    KLargeurColListEts,
    KLargeurColListPersons,
    KLargeurColListMarques,
    KTriListeFichCP,
    KRechTexte,
    KRechCheckBoxs,
    KRechTypes,
    KRechRang,
    KRechMarques,
    KSeparatorsABC,
    KCheminDossBdD,
    KFormatDate,
    KFermeCalendClic,
    KDiffTypes,
    KFiltreChJocker,
    KNbLignHtAccess,
    KPosTotalChiAff,
    KMasqueValNul,
    KNTelSansEspace,
    KCopieSeulmnt1erEmail,
    KFichesRenommees, // written only while it has something to tell
    KCopiesGardees,   // the same
    KNbCles
};

const QStringList &cles()
{
    static const QStringList k = {
        QStringLiteral("Date Launch"),
        QStringLiteral("Auto Check Update"),
        QStringLiteral("Afficher HelpTag"),
        QStringLiteral("Effets sonores"),
        QStringLiteral("Fenetre WinMain"),
        QStringLiteral("Fenetre WinFiche"),
        QStringLiteral("Fenetre WinChiffrAff"),
        QStringLiteral("Fenetre WinMarques"),
        QStringLiteral("Fenetre WinEvnts"),
        QStringLiteral("Aff F Evenements"),
        QStringLiteral("Largeur Col ListFicheCP"),
        QStringLiteral("Largeur Col ListChiAff"),
        QStringLiteral("Largeur Col ListEts"),
        QStringLiteral("Largeur Col ListPersons"),
        QStringLiteral("Largeur Col ListMarques"),
        QStringLiteral("Tri Liste FichCP Col et Dir"),
        QStringLiteral("Rech Texte"),
        QStringLiteral("Rech CheckBoxs"),
        QStringLiteral("Rech Types"),
        QStringLiteral("Rech Rang"),
        QStringLiteral("Rech Marques"),
        QStringLiteral("Separators A B C"),
        QStringLiteral("Chemin DossBdD"),
        QStringLiteral("Format Date"),
        QStringLiteral("Ferme Calend Clic"),
        QStringLiteral("Diff Types"),
        QStringLiteral("FiltreCh Jocker"),
        QStringLiteral("Nb Lign HtAccess"),
        QStringLiteral("Pos Total ChiAff"),
        QStringLiteral("Masque Val nul"),
        QStringLiteral("N\u00B0 Tel sans espace"),
        QStringLiteral("Copie Seulmnt 1er Email"),
        QStringLiteral("Fiches Renommees"),
        QStringLiteral("Copies Gardees"),
    };
    return k;
}

int cleIndex(const QString &key)
{
    const QStringList &k = cles();
    for (int i = 0; i < k.size(); ++i)
        if (k.at(i).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- value forms, writing -------------------------------------------------------------------

QString txtBool(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

QString txtCoord(const WinCoord &c)
{
    return QStringLiteral("%1,%2,%3,%4").arg(c[0]).arg(c[1]).arg(c[2]).arg(c[3]);
}

// Dates are calendar values (wall-clock time, no zone): only their fields are written.
QString txtDate(const QDateTime &d)
{
    if (!d.isValid())
        return {};
    return d.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
           + d.time().toString(QStringLiteral("HH:mm:ss"));
}

QString sansFinsDeLigne(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

// ---- value forms, reading -------------------------------------------------------------------

bool valBool(const QString &v)
{
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// The number the text begins with (blanks before it allowed), 0 when it begins with none:
// "12abc" is 12, "2.9" is 2.9, "-4" is -4, "x1" is 0.
double valNombre(const QString &v)
{
    qsizetype i = 0;
    const qsizetype n = v.size();
    while (i < n && (v.at(i) == QLatin1Char(' ') || v.at(i) == QLatin1Char('\t')))
        ++i;
    const qsizetype debut = i;
    if (i < n && (v.at(i) == QLatin1Char('-') || v.at(i) == QLatin1Char('+')))
        ++i;
    auto chiffre = [&](qsizetype k) {
        return k < n && v.at(k) >= QLatin1Char('0') && v.at(k) <= QLatin1Char('9');
    };
    qsizetype nbChiffres = 0;
    while (chiffre(i)) {
        ++i;
        ++nbChiffres;
    }
    if (i < n && v.at(i) == QLatin1Char('.')) {
        qsizetype j = i + 1;
        while (chiffre(j)) {
            ++j;
            ++nbChiffres;
        }
        i = j;
    }
    if (nbChiffres == 0)
        return 0.0;
    if (i < n && (v.at(i) == QLatin1Char('e') || v.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (v.at(j) == QLatin1Char('-') || v.at(j) == QLatin1Char('+')))
            ++j;
        if (chiffre(j)) {
            while (chiffre(j))
                ++j;
            i = j;
        }
    }
    const QString nombre = v.mid(debut, i - debut);
    bool ok = false;
    const double d = nombre.toDouble(&ok);
    if (ok)
        return d;
    // Out of the double range: an exponent too large either way.
    if (nombre.contains(QLatin1String("e-"), Qt::CaseInsensitive))
        return 0.0;
    return nombre.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
}

// A number stored in an int: the fraction dropped toward zero, held within the int range.
int versInt(double d)
{
    if (d >= double(INT_MAX))
        return INT_MAX;
    if (d <= double(INT_MIN))
        return INT_MIN;
    return int(std::trunc(d));
}

int valInt(const QString &v)
{
    return versInt(valNombre(v));
}

// The number limited to lo..hi first, its fraction dropped afterwards (2.9 within 0..5 is 2).
int valBorne(const QString &v, int lo, int hi)
{
    double d = valNombre(v);
    d = std::min(d, double(hi));
    d = std::max(d, double(lo));
    return versInt(d);
}

QString champ(const QStringList &champs, int k)
{
    return k < champs.size() ? champs.at(k) : QString();
}

WinCoord valCoord(const QString &v)
{
    const QStringList c = v.split(QLatin1Char(','));
    return {valInt(champ(c, 0)), valInt(champ(c, 1)), valInt(champ(c, 2)), valInt(champ(c, 3))};
}

// The SQL form "yyyy-MM-dd HH:mm:ss", or a date alone; an invalid QDateTime otherwise. Built as
// a calendar value: no zone rule can move or refuse it.
QDateTime valDate(const QString &v)
{
    const QString t = v.trimmed();
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return {};
    if (t.size() == 10)
        return QDateTime(d, QTime(0, 0), Qt::UTC);
    if (t.at(10) != QLatin1Char(' '))
        return {};
    const QTime h = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
    if (!h.isValid())
        return {};
    return QDateTime(d, h, Qt::UTC);
}

QStringList lignes(const QString &texte)
{
    QString t = Fncts::NormLineEnds(texte, QStringLiteral("\n"));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    if (t.isEmpty())
        return {};
    return t.split(QLatin1Char('\n'));
}

int nbLignes(const QString &texte)
{
    return int(lignes(texte).size());
}

// Reports windows that opened before the help-tag setting was known: each one took its help
// tags with the value it found.
void CtrlOuvFenetres(const QStringList &titres)
{
    const int n = int(titres.size());
    if (n <= 1)
        return;
    QString liste;
    for (const QString &t : titres)
        liste += QStringLiteral("\n \u2022 '") + t + QLatin1Char('\'');
    Fncts::MsgBox(
        QStringLiteral("Error ! Please contact the authors, PrefsCharger, Windows launched "
                       "before read AffHelpTag !\n \n")
        + QString::number(n) + QStringLiteral(" windows :") + liste);
}

} // namespace

QString PrefsFichNom()
{
    return QStringLiteral("Quellora Prefs.txt");
}

namespace {

// Makes folder when nothing is there, its parent being expected to exist: readable by its owner
// only when privee, else as the umask gives. True when a folder (or a link to one) is there
// afterwards, made now or before.
bool DossierPret(const QString &folder, bool privee)
{
    const QFileInfo fi(folder);
    if (!fi.exists() && !fi.isSymLink()) {
        if (privee)
            QDir().mkdir(folder,
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        else
            QDir().mkdir(folder);
    }
    return Fncts::PasNil_Existe_Alias(folder, true) && QFileInfo(folder).isDir();
}

QString AvecBarre(const QString &folder)
{
    const QString p = QDir::cleanPath(folder);
    return p.endsWith(u'/') ? p : p + u'/';
}

} // namespace

PrefsDossier PrefsDossierChercher(const QString &config, const QString &local)
{
    PrefsDossier r;
    if (!config.isEmpty())
        r.Config = AvecBarre(config);
    r.Local = AvecBarre(local);
    if (!config.isEmpty() && DossierPret(QDir::cleanPath(config), true))
        r.Dossier = Fncts::AbsPath_f(config, true);
    else if (DossierPret(QDir::cleanPath(local), false))
        r.Dossier = Fncts::AbsPath_f(local, true);
    return r;
}

PrefsDossier PrefsDossierTrouver()
{
    return PrefsDossierChercher(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("QuelloraPrefs")));
}

// ---- record types ---------------------------------------------------------------------------

QStringList App::CtrlDiffTypes(const QString &text) const
{
    QStringList codes;
    if (text.isEmpty())
        return codes;
    for (const QString &item : text.split(QLatin1Char('\t'))) {
        const QString code =
            Fncts::PurgeTexte(item, 3, QStringLiteral(" "), QString(), false, true);
        if (!code.isEmpty())
            codes.append(code);
    }
    for (int i = 0; i < codes.size(); ++i)
        for (int j = i + 1; j < codes.size(); ++j)
            if (codes.at(i).compare(codes.at(j), Qt::CaseInsensitive) == 0)
                return {};
    // Only a hand-edited file can give more than five; the list is then refused whole, so that
    // loading falls back on the default types rather than keeping an arbitrary five.
    if (codes.size() > 5)
        return {};
    return codes;
}

// ---- saving -----------------------------------------------------------------------------------

PrefsSauvResult App::PrefsSauver(bool affFEvnts, const PrefsWinMain &win, const SafeWriter *writer)
{
    if (!Fncts::PasNil_Existe_Alias(DossierPref, true))
        return PrefsSauvResult::NoFolder;
    const QString path = QDir(DossierPref).filePath(PrefsFichNom());

    QString tri = QStringLiteral("-1\tTrue");
    if (win.HeadingIndex >= 0 && win.HeadingIndex <= win.ColumnCount - 1)
        tri = QString::number(win.HeadingIndex) + QLatin1Char('\t') + txtBool(win.SortAscending);

    QStringList boites;
    for (bool b : win.SearchBoxes)
        boites.append(txtBool(b));

    // The type segments are built from DiffTypes, one per code; when they are out of step the
    // selection is taken from the segments both have, and the file is still written.
    const int n = int(DiffTypes.size()) - 1;
    const int m = int(win.TypeSegments.size()) - 1;
    if (n != m)
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, PrefsSauver\n")
                      + QString::number(n) + QStringLiteral(" \u2260 ") + QString::number(m));
    QStringList types;
    for (int i = 0; i <= std::min(n, m); ++i)
        if (win.TypeSegments.at(i).Selected)
            types.append(win.TypeSegments.at(i).Title);

    QString dossBdD;
    if (Fncts::PasNil_Existe_Alias(DossBdD, false))
        dossBdD = Fncts::AbsPath_f(DossBdD, true);
    // A folder whose path holds a line end cannot be kept on one line, and the path without it
    // could name another folder: none is saved, and the next start asks for the folder again.
    if (dossBdD.contains(QLatin1Char('\r')) || dossBdD.contains(QLatin1Char('\n')))
        dossBdD.clear();

    QStringList v(KNbCles);
    v[KDateLaunch] = txtDate(DateDuJour);
    v[KAutoCheckUpdate] = txtBool(AutoCheckUpdt);
    v[KAfficherHelpTag] = txtBool(AffHelpTag);
    v[KEffetsSonores] = txtBool(Sfx);
    v[KFenetreWinMain] = txtCoord(win.Bounds);
    v[KFenetreWinFiche] = txtCoord(WficheCoord);
    v[KFenetreWinChiffrAff] = txtCoord(WchiaffCoord);
    v[KFenetreWinMarques] = txtCoord(WmarqCoord);
    v[KFenetreWinEvnts] = txtCoord(WevntCoord);
    v[KAffFEvenements] = txtBool(affFEvnts);
    v[KLargeurColListFicheCP] = win.ColumnWidths;
    v[KLargeurColListChiAff] = LargeColListChiAff;
    v[KLargeurColListEts] = LargeColListEts;
    v[KLargeurColListPersons] = LargeColListPers;
    v[KLargeurColListMarques] = LargeColListMarq;
    v[KTriListeFichCP] = tri;
    v[KRechTexte] = win.SearchText;
    v[KRechCheckBoxs] = boites.join(QLatin1Char('\t'));
    v[KRechTypes] = types.join(QLatin1Char('\t'));
    v[KRechRang] = QString::number(win.RankIndex);
    v[KRechMarques] = win.BrandIndex == 0 ? QString() : win.BrandText;
    v[KSeparatorsABC] = QStringLiteral("%1\t%2\t%3").arg(StTxtSepA).arg(StTxtSepB).arg(StTxtSepC);
    v[KCheminDossBdD] = dossBdD;
    v[KFormatDate] = QString::number(NoFormDate);
    v[KFermeCalendClic] = txtBool(FermCalClic);
    v[KDiffTypes] = DiffTypes.join(QLatin1Char('\t'));
    v[KFiltreChJocker] = txtBool(FiltrChJocker);
    v[KNbLignHtAccess] = QString::number(NbLignHtAcs);
    v[KPosTotalChiAff] = QString::number(PosTotChiAff);
    v[KMasqueValNul] = txtBool(MasqValNul);
    v[KNTelSansEspace] = txtBool(PasEspTel);
    v[KCopieSeulmnt1erEmail] = txtBool(CopPremEmail);
    v[KFichesRenommees] = FichesRenommees.join(QLatin1Char('\t'));
    v[KCopiesGardees] = CopiesGardees;

    // One line per key, whatever the values hold: a line end in a text (the search text, a
    // brand's name, a column-widths text edited by hand) is dropped, as the loader could only
    // read it as the start of another line.
    QString texte;
    for (int k = 0; k < KNbCles; ++k)
        if ((k != KFichesRenommees || !FichesRenommees.isEmpty())
            && (k != KCopiesGardees || !CopiesGardees.isEmpty()))
            texte += cles().at(k) + kSep + sansFinsDeLigne(v.at(k)) + kLineEnd;

    const SafeWriter standard;
    QString raison;
    if (!(writer ? writer : &standard)->WriteWhole(path, texte.toUtf8(), &raison)) {
        // A full disk or a read-only folder: told with the file and the system's reason.
        Fncts::BeepNbT(3);
        Fncts::MyDialogBox(TexteFichNonEcrit(path, raison), QString(), Localisation::Btn_Ok(),
                           QString(), QString(), 1);
        return PrefsSauvResult::Failed;
    }
    return PrefsSauvResult::Written;
}

// ---- loading ----------------------------------------------------------------------------------

bool App::PrefsCharger(PrefsWinMain &win)
{
    // Defaults, given at every start before the file is looked at.
    DateDerLaunch = Fncts::MemeDate(DateDuJour);
    AffHelpTag = true;
    AutoCheckUpdt = false;
    CopPremEmail = false;
    Sfx = true;
    WinCoord geo{-1, -1, 0, 0};
    win.ThrPn1 = -5;
    LargeColListChiAff.clear();
    LargeColListEts.clear();
    LargeColListPers.clear();
    LargeColListMarq.clear();
    int triCol = -1;
    bool triAsc = true;
    StTxtSepA = 192;
    StTxtSepB = 268;
    StTxtSepC = 330;
    DossBdD.clear();
    NoFormDate =
        Localisation::Menu_Fichier().compare(QLatin1String("File"), Qt::CaseInsensitive) == 0 ? 0
                                                                                              : 1;
    FermCalClic = false;
    FiltrChJocker = true;
    NbLignHtAcs = 3;
    PosTotChiAff = 1;
    MasqValNul = true;
    PasEspTel = false;
    FichesRenommees.clear();
    CopiesGardees.clear();

    auto echec = [this] {
        Fncts::BeepNbT(3);
        Fncts::ErrorReport(QStringLiteral("PrefsCharger, problem while reading file!"));
        // Every reader of the record types relies on one to five of them.
        if (DiffTypes.isEmpty())
            DiffTypes = Localisation::Txt_DefDiffTypes().split(QLatin1Char('\t'));
        return true;
    };

    if (DossierPref.isEmpty())
        return echec();
    const QString path = QDir(DossierPref).filePath(PrefsFichNom());
    // What a save stopped by a crash left beside the file (SafeWriter's temporary names).
    TempFiles::RemoveAbandoned(DossierPref);

    bool manquant = false;
    QStringList lues;
    if (!QFileInfo::exists(path)) {
        manquant = true;
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return echec();
        const QByteArray octets = f.readAll();
        if (f.error() != QFileDevice::NoError)
            return echec();
        f.close();
        // Read as text: a byte that is not UTF-8 (a hand edit saved in another encoding) becomes
        // U+FFFD within its own value, and every other line keeps its value.
        QString texte = QString::fromUtf8(octets);
        if (texte.startsWith(QChar(0xFEFF)))
            texte.remove(0, 1);
        lues = lignes(texte);
    }

    const int nbFormDate = nbLignes(Localisation::PopFDate());
    const int nbPosTot = nbLignes(Localisation::PopPosTotChiAff());

    for (const QString &ligne : std::as_const(lues)) {
        const qsizetype p = ligne.indexOf(kSep);
        if (p < 0)
            continue;
        const QString val = ligne.mid(p + kSep.size());
        switch (cleIndex(ligne.left(p))) {
        case KDateLaunch:
            if (const QDateTime d = valDate(val); d.isValid())
                DateDerLaunch = d;
            break;
        case KAutoCheckUpdate:
            AutoCheckUpdt = valBool(val);
            break;
        case KAfficherHelpTag:
            AffHelpTag = valBool(val);
            CtrlOuvFenetres(win.OpenWindowTitles);
            break;
        case KEffetsSonores:
            Sfx = valBool(val);
            break;
        case KFenetreWinMain:
            geo = valCoord(val);
            break;
        case KFenetreWinFiche:
            WficheCoord = valCoord(val);
            break;
        case KFenetreWinChiffrAff:
            WchiaffCoord = valCoord(val);
            break;
        case KFenetreWinMarques:
            WmarqCoord = valCoord(val);
            break;
        case KFenetreWinEvnts:
            WevntCoord = valCoord(val);
            break;
        case KAffFEvenements:
            if (valBool(val))
                win.ThrPn1 = -4;
            break;
        case KLargeurColListFicheCP:
            if (val.count(QLatin1Char(',')) + 1 == win.ColumnCount)
                win.ColumnWidths = val;
            break;
        case KLargeurColListChiAff:
            LargeColListChiAff = val;
            break;
        case KLargeurColListEts:
            LargeColListEts = val;
            break;
        case KLargeurColListPersons:
            LargeColListPers = val;
            break;
        case KLargeurColListMarques:
            LargeColListMarq = val;
            break;
        case KTriListeFichCP: {
            const QStringList c = val.split(QLatin1Char('\t'));
            triCol = valInt(champ(c, 0));
            triAsc = valBool(champ(c, 1));
            break;
        }
        case KRechTexte:
            win.SearchText = val;
            break;
        case KRechCheckBoxs: {
            const QStringList c = val.split(QLatin1Char('\t'));
            for (int k = 0; k < 10; ++k)
                win.SearchBoxes[k] = valBool(champ(c, k));
            break;
        }
        case KRechTypes:
            RechTypMarq[0] = val;
            break;
        case KRechRang:
            win.RankIndex = valBorne(val, 0, win.RankCount - 1);
            break;
        case KRechMarques:
            RechTypMarq[1] = val;
            break;
        case KSeparatorsABC: {
            const QStringList c = val.split(QLatin1Char('\t'));
            StTxtSepA = valInt(champ(c, 0));
            StTxtSepB = valInt(champ(c, 1));
            StTxtSepC = valInt(champ(c, 2));
            break;
        }
        case KCheminDossBdD:
            DossBdD = Fncts::GetFitemAbsPath(val, false);
            break;
        case KFormatDate:
            NoFormDate = valBorne(val, 0, nbFormDate - 1);
            break;
        case KFermeCalendClic:
            FermCalClic = valBool(val);
            break;
        case KDiffTypes:
            DiffTypes = CtrlDiffTypes(val);
            break;
        case KFiltreChJocker:
            FiltrChJocker = valBool(val);
            break;
        case KNbLignHtAccess:
            NbLignHtAcs = valBorne(val, 0, 99);
            break;
        case KPosTotalChiAff:
            PosTotChiAff = valBorne(val, 0, nbPosTot - 1);
            break;
        case KMasqueValNul:
            MasqValNul = valBool(val);
            break;
        case KNTelSansEspace:
            PasEspTel = valBool(val);
            break;
        case KCopieSeulmnt1erEmail:
            CopPremEmail = valBool(val);
            break;
        case KFichesRenommees: {
            // Pairs of names, the name typed then the name stored; one left alone is dropped.
            const QStringList noms = val.split(QLatin1Char('\t'));
            for (qsizetype i = 0; i + 1 < noms.size(); i += 2)
                if (!noms.at(i + 1).isEmpty())
                    FichesRenommees.append(noms.at(i) + QLatin1Char('\t') + noms.at(i + 1));
            break;
        }
        case KCopiesGardees:
            CopiesGardees = val;
            break;
        default:
            break; // a key this program does not know
        }
    }

    // The main window must lie within the primary screen's available area, as every other
    // window's saved place must; sums in 64 bits so that no hand-edited number can wrap around.
    const qint64 l = geo[0], t = geo[1], w = geo[2], h = geo[3];
    const bool geoOk = l >= 0 && t >= 0 && w >= win.MinWidth && h >= win.MinHeight
                       && l + w <= win.AreaRight && t + h <= win.AreaBottom;
    win.Bounds = geoOk ? geo : WinCoord{20, 60, 860, 640};

    if (triCol < 0 || triCol > win.ColumnCount - 1)
        triCol = 2;
    win.HeadingIndex = triCol;
    win.SortAscending = triAsc;

    if (DiffTypes.isEmpty())
        DiffTypes = Localisation::Txt_DefDiffTypes().split(QLatin1Char('\t'));

    return manquant;
}
