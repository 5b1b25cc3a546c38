/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_LDAPDIRECTORY_H
#define KELMOUSERSQT_LDAPDIRECTORY_H

#include "systemfixture.h"

#include <QString>
#include <QStringList>

/**
 * The real LDAP directory beside a test registered with
 * kelmo_add_tests(... DIRECTORY): slapd with a generated directory, and
 * sssd in front of it, which glibc asks after the files ("passwd: files
 * sss", "group: files sss" in the fixture's nsswitch.conf, also after
 * SystemFixture::reset()). nsrun starts both before the test program and
 * stops them after it (support/ldapdirectory).
 *
 * The directory holds only what is named here, so a test knows every
 * record without asking it:
 *
 * - user(i), i = 1 … userCount(): UID 100000 + i, primary group
 *   primaryGroup() (GID 200000), GECOS "Directory User i", home
 *   /home/user(i), shell /bin/sh;
 * - group(j), j = 1 … groupCount(): GID 200000 + j, members user(j) …
 *   user(j + 4), so that user(i) is in the five groups group(i - 4) …
 *   group(i);
 * - bigGroup() (GID 210000): user(1) … user(bigGroupSize());
 * - mixedGroup() (GID 210001): the local names "alice" and "bob", which a
 *   test's own files may hold, and user(1) … user(3);
 * - primaryGroup() (GID 200000): no member list.
 *
 * A local file that a test writes may name any of these: a local group
 * with directory members is an ordinary line of SystemFixture::writeGroup().
 */
class LdapDirectory
{
public:
    /// How sssd starts again in restartSssd().
    enum Cache {
        WarmCache, ///< with what it has cached (its database and the memory cache the clients map)
        ColdCache, ///< with an empty cache: every answer comes from slapd
    };

    LdapDirectory() = delete;

    /// Whether this process runs beside the directory (nsrun --directory).
    static bool isRunning();
    /// Why not, for a test's failure message.
    static QString notRunningReason();

    static int userCount();
    static int groupCount();
    static int bigGroupSize();

    static QString user(int i);
    static unsigned int uid(int i);
    static QString group(int j);
    static unsigned int gid(int j);
    static QString primaryGroup();
    static unsigned int primaryGid();
    static QString bigGroup();
    static unsigned int bigGid();
    static QString mixedGroup();
    static unsigned int mixedGid();
    /// The member list of mixedGroup() in the directory.
    static QStringList mixedGroupMembers();
    /// The directory groups that list user(i) (not its primary group).
    static QStringList groupsOf(int i);

    /// Stops sssd and starts it again, and waits until it answers.
    static bool restartSssd(Cache cache);

    /**
     * Writes the fixture's nsswitch.conf so that glibc asks sssd after the
     * files (@p on) or the files alone, with a modification time of its
     * own, by which glibc sees the change at its next lookup. For a
     * program, such as the benchmarks, that runs some of its parts beside
     * the directory and some without it.
     */
    static bool askDirectory(bool on);

    /**
     * The output of getent(1) or id(1) run with @p arguments in this
     * namespace, as glibc answers any other program here, split into
     * lines; @p ok is false when it could not run or exited with another
     * status than 0 or 2 (getent's "not found").
     */
    static QStringList command(const QString &program, const QStringList &arguments, bool *ok = nullptr);
};

/**
 * For initTestCase() of a DIRECTORY test, instead of KELMO_REQUIRE_FIXTURE():
 * outside nsrun it exits 77 as that does; inside nsrun but without the
 * directory the test fails, since it would check nothing it is meant to.
 */
#define KELMO_REQUIRE_LDAP_DIRECTORY()                                                                                                                              \
    do {                                                                                                                                                       \
        KELMO_REQUIRE_FIXTURE();                                                                                                                               \
        QVERIFY2(LdapDirectory::isRunning(), qPrintable(LdapDirectory::notRunningReason()));                                                             \
    } while (false)

#endif
