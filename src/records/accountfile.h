/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_ACCOUNTFILE_H
#define KELMOUSERSQT_ACCOUNTFILE_H

#include "entrybuffer.h"

#include <grp.h>
#include <pwd.h>
#include <stdio.h>

/**
 * The entries of one passwd file (@p Entry = passwd) or group file
 * (@p Entry = group), line by line, with fgetpwent_r() or fgetgrent_r().
 *
 * These parse exactly as fgetpwent() and fgetgrent() do, which are built on
 * them, and skip the same lines. Each file has its own position and its own
 * buffer, so that walks of the same file may nest and run on several
 * threads. The buffer doubles whenever an entry does not fit: on ERANGE,
 * glibc (since 2.32) has put the stream back at the start of that entry, and
 * it is read again. One huge line so costs about twice its length rather
 * than its length squared over 2 KiB, as with the non-reentrant functions.
 */
template<typename Entry>
class AccountFile
{
public:
    /// Opens @p path for reading.
    explicit AccountFile(const char *path);
    ~AccountFile();

    AccountFile(const AccountFile &) = delete;
    AccountFile &operator=(const AccountFile &) = delete;

    /// @return whether the file could be opened
    bool isOpen() const;

    /**
     * @return the next entry, valid until the next call, or nullptr at the
     * end of the file, on a read error or when an entry does not fit into
     * memory
     */
    Entry *next();

private:
    FILE *m_file;
    Entry m_entry{};
    EntryBuffer m_buffer;
};

extern template class AccountFile<passwd>;
extern template class AccountFile<group>;

#endif
