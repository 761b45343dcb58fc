#pragma once
// The address book the contacts import reads: groups of contacts, each contact with the
// properties the import turns into a record.
//
// Linux has no system address book; this small interface stands in for it. Two sources
// implement it: MemoryAddressBook (contacts given in memory: tests, benchmarks) and
// VCardFolderAddressBook (vcard.h: a folder of vCard files as a Linux address book exports
// them). Multi-valued properties keep the order of their source, indexed from 0. A source is
// read once when the import starts and never touched by two threads at once.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct ContactAddress
{
    QString StreetAddress; // the street lines, separated by LF
    QString State;
    QString Zip;
    QString City;
    QString Country;
};

struct ContactPhone
{
    QString Label; // "Work", "Mobile", "Home" or another label as the source names it
    QString Value;
};

struct Contact
{
    QString CompanyName;
    QString JobTitle;
    QString FirstName;
    QString LastName;
    QString Note;
    QList<ContactAddress> Addresses;
    QList<ContactPhone> PhoneNumbers;
    QStringList EmailAddresses; // the preferred one first
    QDate Birthday;             // invalid: none
    // What the source could not give whole, for the import's message: the birthday as the source
    // wrote it ("" when it gave none), when it is no date or no date with a year; the contact ends
    // before its end (a file cut short: only what came before was read); where it comes from (a
    // file of the source, "" when unknown).
    QString BirthdayText;
    bool Incomplete = false;
    QString Origin;
};

struct ContactGroup
{
    QString Name;
    QList<Contact> Contacts;
};

class AddressBook
{
public:
    virtual ~AddressBook() = default;
    // The groups, in the order the source gives them (possibly none).
    virtual QList<ContactGroup> Groups() const = 0;
    // What Groups() could not read at all, one French sentence each naming the file; none by
    // default. Filled by Groups().
    virtual QStringList Unreadable() const { return {}; }
};

class MemoryAddressBook : public AddressBook
{
public:
    MemoryAddressBook() = default;
    explicit MemoryAddressBook(QList<ContactGroup> groups)
        : groups_(std::move(groups))
    {}
    QList<ContactGroup> Groups() const override { return groups_; }

private:
    QList<ContactGroup> groups_;
};
