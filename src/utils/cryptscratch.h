/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_CRYPTSCRATCH_H
#define KELMOUSERSQT_CRYPTSCRATCH_H

#include <memory>

#include <crypt.h>
#include <string.h>

/**
 * The work area of one crypt_rn() call: zeroed before use, as libxcrypt
 * asks of a new one, and wiped before it is freed, since it ends up holding
 * the password, the setting and the hash. On the heap: it is 32 KiB.
 */
class CryptScratch
{
public:
    CryptScratch()
        : m_data(new crypt_data())
    {
    }
    ~CryptScratch()
    {
        explicit_bzero(m_data.get(), sizeof(crypt_data));
    }
    CryptScratch(const CryptScratch &) = delete;
    CryptScratch &operator=(const CryptScratch &) = delete;

    void *data() const
    {
        return m_data.get();
    }
    int size() const
    {
        return int(sizeof(crypt_data));
    }

private:
    std::unique_ptr<crypt_data> m_data;
};

#endif
