/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_ACCOUNTENTRY_H
#define KELMOUSERSQT_ACCOUNTENTRY_H

#include "entrybuffer.h"

#include <QByteArray>

#include <grp.h>
#include <pwd.h>

/**
 * One entry of the passwd database (@p Entry = passwd) or of the group
 * database (@p Entry = group), looked up by name or by ID with libc's
 * reentrant functions (getpwnam_r(), getpwuid_r(), getgrnam_r(),
 * getgrgid_r()), and the storage that its strings point into.
 *
 * The entry is the object's own: it stays valid while the object lives,
 * whatever else is looked up meanwhile, on this thread or on any other. The
 * non-reentrant functions return one static entry per process, which the
 * next lookup anywhere overwrites. The answers are those of the
 * non-reentrant functions, which are built on the same calls.
 */
template<typename Entry>
class AccountEntry
{
public:
    /// Looks up the entry named @p name.
    explicit AccountEntry(const QByteArray &name);
    /// Looks up the entry of the UID or GID @p id.
    explicit AccountEntry(unsigned int id);

    AccountEntry(const AccountEntry &) = delete;
    AccountEntry &operator=(const AccountEntry &) = delete;

    /// @return the entry, or nullptr when there is none or it could not be read
    Entry *get() const;

private:
    template<typename Lookup>
    void lookUp(Lookup lookup);

    Entry m_entry{};
    Entry *m_found = nullptr;
    EntryBuffer m_buffer;
};

extern template class AccountEntry<passwd>;
extern template class AccountEntry<group>;

#endif
