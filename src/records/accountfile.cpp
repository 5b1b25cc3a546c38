/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "accountfile.h"

namespace
{
int readEntry(FILE *file, passwd *entry, char *buffer, std::size_t size, passwd **found)
{
    return fgetpwent_r(file, entry, buffer, size, found);
}

int readEntry(FILE *file, group *entry, char *buffer, std::size_t size, group **found)
{
    return fgetgrent_r(file, entry, buffer, size, found);
}
}

template<typename Entry>
AccountFile<Entry>::AccountFile(const char *path)
    : m_file(fopen(path, "r"))
{
}

template<typename Entry>
AccountFile<Entry>::~AccountFile()
{
    if (m_file) {
        fclose(m_file);
    }
}

template<typename Entry>
bool AccountFile<Entry>::isOpen() const
{
    return m_file != nullptr;
}

template<typename Entry>
Entry *AccountFile<Entry>::next()
{
    if (!m_file) {
        return nullptr;
    }
    Entry *found = nullptr;
    // ENOENT at the end; like fgetpwent() and fgetgrent(), any other failure
    // ends the walk as well.
    const int error = m_buffer.callGrowing([this, &found](char *buffer, std::size_t size) {
        return readEntry(m_file, &m_entry, buffer, size, &found);
    });
    return error == 0 ? found : nullptr;
}

template class AccountFile<passwd>;
template class AccountFile<group>;
