/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_DIRECTORYFIXTURE_H
#define KELMOUSERSQT_DIRECTORYFIXTURE_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/**
 * Accounts and groups that only "a directory" holds, for the tests of what
 * a site whose accounts live in LDAP (through sssd or nslcd) gets.
 *
 * setUp() puts the name service source "kelmofixture" of autotests/records
 * after the files in nsswitch.conf, for passwd and group, and gives it a
 * passwd and a group file of its own: getpwnam(), getpwuid(), getgrnam(),
 * getgrgid() and getgrouplist() then find what those files hold as glibc
 * finds a directory's accounts, while the walks of /etc/passwd and
 * /etc/group, and getpwent(), never see them (no enumeration, sssd's
 * default). Every lookup that reaches the source is logged, so a test can
 * count them with lookups().
 *
 * The test must run inside nsrun (kelmo_add_tests(... FIXTURE)) and load
 * the source (kelmo_use_directory_fixture(<test>) in CMake).
 * SystemFixture::reset() puts the files-only nsswitch.conf back; the
 * source's files live as long as this object.
 *
 * @code
 * DirectoryFixture directory;
 * QVERIFY(loadAccountDatabases(QStringLiteral("directory")));
 * QVERIFY(directory.setUp(testData(QStringLiteral("directory/directory-passwd")),
 *                         testData(QStringLiteral("directory/directory-group"))));
 * @endcode
 *
 * loadDirectorySite() does both for the site of autotests/data/directory.
 */
class DirectoryFixture
{
public:
    DirectoryFixture();
    ~DirectoryFixture();

    DirectoryFixture(const DirectoryFixture &) = delete;
    DirectoryFixture &operator=(const DirectoryFixture &) = delete;

    /**
     * Makes @p passwd and @p group the directory's databases (lines as in
     * /etc/passwd and /etc/group) and asks it after the files.
     * @return false, with a warning, when something could not be written
     */
    bool setUp(const QByteArray &passwd, const QByteArray &group);

    /**
     * Loads the local files of autotests/data/directory and gives the
     * directory its "directory-passwd" and "directory-group": the local
     * group "docker" with the local members alice and bob and the directory
     * members dana, dave and dora; the local group "devs", the primary group
     * of the local carol and of dora; the directory group "dirstaff", the
     * primary group of dana, dave and erin, which lists alice, dana and
     * erin; "dirdev" and "dirops", so that dana is in five groups.
     */
    bool loadDirectorySite();

    /**
     * @return the lookups that reached the directory since setUp() or
     * clearLookups(), in order: "getpwnam NAME", "getpwuid UID",
     * "getgrnam NAME", "getgrgid GID", "initgroups NAME"
     */
    QStringList lookups() const;

    /// @return how many of lookups() are @p lookup, e.g. "getpwnam dana"
    int lookupCount(const QString &lookup) const;

    /// Forgets the lookups so far.
    void clearLookups();

private:
    QString filePath(const char *name) const;

    QTemporaryDir m_files;
};

#endif
