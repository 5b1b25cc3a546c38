/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PAMSTACK_H
#define KELMOUSERSQT_PAMSTACK_H

#include <QByteArray>
#include <QList>
#include <QString>

/// The configuration of a PAM service, read as libpam reads it.
namespace PamStack
{
/// One module line of a stack.
struct ModuleLine {
    /// The file and the line number where the line starts.
    QString file;
    int line = 0;
    /// The module as the line names it: "pam_unix.so" or a path.
    QByteArray module;
    QList<QByteArray> arguments;
};

/**
 * The module lines of type @p type ("password", ...) of @p service, in the
 * order libpam stacks them, from the directory @p directory (its
 * "/etc/pam.d"): the service's file, or "other" where the service has
 * none; "include" and "substack" lines and Debian's "@include" followed.
 * Lines that libpam would refuse are left out. At most 1024 files are read
 * (an include read again counts again): of a stack whose includes branch
 * and nest so deep that libpam would read more, the lines after that point
 * are left out.
 */
QList<ModuleLine> moduleLines(const QString &directory, const QString &service, const QByteArray &type);

/// The first of @p lines that loads the module @p name (such as
/// "pam_unix.so"), by file name or path; null where none does.
const ModuleLine *findModule(const QList<ModuleLine> &lines, const QByteArray &name);
}

#endif
