/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PAMUNIXHASHING_H
#define KELMOUSERSQT_PAMUNIXHASHING_H

#include "sessionlimits.h"

#include <QByteArray>
#include <QList>
#include <QString>

/// How pam_unix hashes a new password.
namespace PamUnixHashing
{
/// The method and cost that pam_unix hands to crypt_gensalt_rn().
struct Choice {
    /// pam_unix's option for the method: "yescrypt", "gost_yescrypt",
    /// "blowfish", "sha512", "sha256", "md5", "bigcrypt" or "des".
    QByteArray option;
    /// The count; 0 for libxcrypt's default.
    int rounds = 0;
};

/**
 * What pam_unix with the module arguments @p arguments chooses when it
 * changes a password, reading "ENCRYPT_METHOD" and the cost keys from the
 * login.defs file @p loginDefsPath as the module of @p rules does (the
 * rule sets of pam_limits name the same two releases of Linux-PAM).
 */
Choice choose(const QList<QByteArray> &arguments, const QString &loginDefsPath, SessionLimits::RuleSet rules);

/// The value of @p key in the login.defs file @p path, as
/// pam_modutil_search_key() finds it; @p found tells whether there is one.
QByteArray loginDefsValue(const QString &path, const QByteArray &key, bool *found);
}

#endif
