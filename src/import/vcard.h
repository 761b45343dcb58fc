#pragma once
// A small reader of vCard files (versions 2.1, 3.0 and 4.0) and the address book made of a
// folder of them.
//
// The reader takes what the import needs and passes over the rest (photos, keys, unknown
// properties). It unfolds continued lines (a line that begins with a blank or a TAB continues
// the one before, on bytes, so a character cut by the fold is whole again), joins the soft line
// breaks of quoted-printable values, reads the parameters (TYPE=, PREF=, CHARSET=, ENCODING=,
// quoted values, the bare types of 2.1 files), decodes the value (quoted-printable, then the
// named charset; without one UTF-8, or, when the bytes are not UTF-8, the file's code page) and
// undoes the backslash escapes. It never fails: a line it cannot read is passed over.
//
// A file in UTF-16 or UTF-32 (with a byte-order mark, or UTF-16 without one) is read as text.
// The code page of a file's values that name no charset and are not UTF-8 (old Windows exports)
// is the one another value of the file names, else the one of Windows-1252, 1250, 1251, 1253
// and 1255 in which those values read most like words of one script.
//
// The folder: every sub-folder is a group named after it, holding the contacts of its vCard
// files; every name a contact's CATEGORIES gives is a group holding that contact too (merged
// with the sub-folder of the same name). Files directly in the folder belong only to their
// categories' groups. Groups come in the order of the sub-folders' names, then of the
// categories as first met; contacts in the order of the files' names, then of the file.

#include "import/addressbook.h"

#include <QByteArray>

namespace VCard {

struct Card
{
    Contact contact; // contact.Incomplete: the data ends, or another card begins, before its END
    QStringList categories;
};

// The cards of one vCard file's bytes, in file order. A card cut short (no END:VCARD before the
// data ends or another card that is not an agent's begins) is kept with what was read of it,
// marked Incomplete; one cut before any property has an empty contact.
QList<Card> Parse(const QByteArray &data);

// True when a file's bytes hold no text but blanks and line ends (an empty export).
bool SansTexte(const QByteArray &data);

} // namespace VCard

class VCardFolderAddressBook : public AddressBook
{
public:
    explicit VCardFolderAddressBook(QString folder)
        : folder_(std::move(folder))
    {}
    // Every contact's Origin is the path of its file.
    QList<ContactGroup> Groups() const override;
    // The files that could not be read, that hold no contact although they hold text, that are
    // too big for an address book, or that end inside a card before any of its properties.
    QStringList Unreadable() const override { return unreadable_; }

private:
    QString folder_;
    mutable QStringList unreadable_;
};
