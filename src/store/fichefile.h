#pragma once
// The record file: the text of one record, line by line, and its reader.
//
// In memory every line ends with CR; App::SauvTxt puts it on disk as UTF-8 with CR LF line ends.
// The text is a header of five "label :<blank TAB blank>value" lines, then sections, each opened
// by a line of 14 "=", a blank, the section's label and "=" up to 50 characters:
// brands, company (establishment blocks of five lines), contacts (person blocks of six lines,
// blocks separated by a line of 50 "-"), notes, reports, and a closing section.
//
// The reader finds every value by its position and never compares a label, so a file written
// with other labels (another language) reads the same; it accepts any text and never fails.
// Reading what the writer wrote, then writing it again, gives the same text.

#include "store/fiche.h"

#include <QString>
#include <QStringView>

#include <array>

namespace Store {

// Joins two values on one line of the record file (and of the event and brand list files).
inline constexpr QStringView SepInLigne = u" \t ";

// The whole text of a record's file, CR line ends, from the record and the birth-date store.
// A person whose CPPersDateId item is missing or no number, or names a slot the store lacks,
// gets an empty birth-date line, and the fault is reported once per record. Trailing CRs of the
// notes are not written (the reader would drop them).
QString CreerTxtFiche(const Fiche &f, const QList<DateHeure> &tabDateNaiss);
QString CreerTxtFiche(const BaseDonnees &bd, int noFiche);

// Reads a record file's text (CR line ends, as LireTxt gives it) into a record. Fills every
// field the file holds; leaves the record name, the modification date, the turnover text and
// the file bookkeeping to the caller. Appends one birth-date slot per person to tabDateNaiss
// (a null date when the line is empty or unreadable) and stores its index in CPPersDateId.
Fiche LireFiche(QStringView texte, QList<DateHeure> &tabDateNaiss);

// A record's texts made in one buffer, then put into a record as one block (Fiche::setTextes):
// one allocation a record instead of one a text. A reader keeps one from record to record, so
// its buffer is allocated once. Every text starts empty.
class TextesFiche
{
public:
    TextesFiche() { vider(); }
    // Every text empty again; the buffer is kept.
    void vider();
    // Text t is v (copied), or v with each TAB made a blank.
    void set(Fiche::Texte t, QStringView v);
    void setSansTab(Fiche::Texte t, QStringView v);
    // Text t is what is appended to the returned buffer until fermer(t); nothing else is set
    // meanwhile.
    QString &ouvrir(Fiche::Texte t);
    void fermer(Fiche::Texte t);
    QStringView texte(Fiche::Texte t) const;
    // Puts every text into f, in one block.
    void appliquer(Fiche &f) const;

private:
    QString m_tampon;
    std::array<qsizetype, Fiche::kNbTextes> m_debut{}, m_taille{};
};

// The same into a default-constructed record: the texts go to textes (emptied first), which
// the caller completes and puts into f; the other members go to f directly. Without ecrireIds,
// CPPersDateId is left empty for a caller that only later knows where the slots go: the
// record's persons are the items of CPPersFnct, their slots the ones appended to tabDateNaiss,
// in order.
void LireFiche(TextesFiche &textes, Fiche &f, QStringView texte, QList<DateHeure> &tabDateNaiss,
               bool ecrireIds = true);

// Reads a record file's text into a new record appended to bd (turnover text left empty).
void CreerTabFiche(BaseDonnees &bd, const QString &nom, const DateHeure &dateModif,
                   QStringView texte);

} // namespace Store
