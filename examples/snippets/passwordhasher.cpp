/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "snippets.h"

//! [system]
QString Snippets::hashAsPasswdDoes(const QString &password)
{
    // The method and cost of pam_unix in /etc/pam.d, as passwd would use
    // them; empty when the password cannot be hashed.
    const QString hash = PasswordHasher::system().hash(password);
    // ... the tool stores the hash in /etc/shadow itself
    return hash;
}

bool Snippets::loginNeedsNewPassword(const QString &storedHash)
{
    // DES, MD5 and the like still log in, but are guessed in no time.
    return PasswordHasher::checkHash(storedHash) != PasswordHasher::CurrentHash;
}
//! [system]
