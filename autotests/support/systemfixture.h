/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_SYSTEMFIXTURE_H
#define KELMOUSERSQT_SYSTEMFIXTURE_H

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QTest>

/**
 * Access to the fixture files that autotests/support/nsrun puts in place of the
 * system files the library reads.
 *
 * Under nsrun, /etc/passwd and friends are read-only bind mounts of files
 * below $KELMO_FIXTURE_ROOT. The writers here change those files in place
 * (same inode), so the library sees the new content at once, through the
 * real paths, while it can never write them itself.
 *
 * Everything is static and nothing is cached. Writers refuse to do
 * anything unless isActive(), return false on failure and print a
 * qWarning saying why. Call reset() in init() so that each test starts
 * from the defaults.
 */
class SystemFixture
{
public:
    /// The fixture files that tests rewrite.
    enum File {
        Passwd, ///< /etc/passwd
        Group, ///< /etc/group
        AdduserConf, ///< /etc/adduser.conf
        LimitsConf, ///< /etc/security/limits.conf
        NsswitchConf, ///< /etc/nsswitch.conf, which makes glibc ask the files alone (the files, then sssd, beside a directory)
        Shadow, ///< /etc/shadow, which the system's pam_unix reads hashes from
        LoginDefs, ///< /etc/login.defs
    };

    /// The fixture directories that tests fill.
    enum Directory {
        LimitsDropIns, ///< /etc/security/limits.d
        Faces, ///< /usr/share/nuv/faces
        PamConfig, ///< /etc/pam.d, empty by default
    };

    SystemFixture() = delete;

    /// True only under nsrun, when every real path is the fixture's file.
    static bool isActive();
    /// Why isActive() is false, or an empty string when it is true.
    static QString inactiveReason();

    /// The path of the fixture below $KELMO_FIXTURE_ROOT, for writing.
    /// Change it in place only: a renamed or removed file stays what the
    /// real path shows, and isActive() turns false.
    static QString path(File file);
    static QString path(Directory directory);
    /// The real path the library reads, e.g. "/etc/passwd".
    static QString systemPath(File file);
    static QString systemPath(Directory directory);

    /// What nsrun puts in each file, and reset() puts back.
    static QByteArray defaultContent(File file);

    /// Replaces the content of @p file in place.
    static bool write(File file, const QByteArray &content);
    static bool writePasswd(const QByteArray &content);
    static bool writeGroup(const QByteArray &content);
    static bool writeAdduserConf(const QByteArray &content);
    static bool writeLimitsConf(const QByteArray &content);
    static bool writeShadow(const QByteArray &content);
    static bool writeLoginDefs(const QByteArray &content);

    /// Writes a file below limits.d, making missing subdirectories.
    /// @p relativePath must stay inside limits.d and may not pass a symlink.
    static bool writeLimitsDropIn(const QString &relativePath, const QByteArray &content);
    /// The same with @p relativePath in the file system's own bytes, for
    /// names that are no text in the locale's encoding.
    static bool writeLimitsDropIn(const QByteArray &relativePath, const QByteArray &content);
    /// Removes everything below limits.d, keeping limits.d itself.
    static bool clearLimitsDropIns();

    /// Writes a file below the faces directory, as writeLimitsDropIn().
    static bool writeFace(const QString &relativePath, const QByteArray &content);
    /// Removes everything below the faces directory.
    static bool clearFaces();

    /// Writes the file of the PAM service @p service (or any other file)
    /// below /etc/pam.d, as writeLimitsDropIn().
    static bool writePamService(const QString &service, const QByteArray &content);
    /// Removes everything below /etc/pam.d.
    static bool clearPamConfig();

    /// Makes @p file unreadable (mode 000) or readable again (mode 0644).
    static bool setReadable(File file, bool readable);

    /// Restores every file, directory and mode to what nsrun laid out.
    static bool reset();

    /// Unless isActive(), prints why on stderr and ends the process with
    /// exit status 77 (skipped), at once: nothing of the test has run.
    static void exitUnlessActive();
};

// For columns of QtTest data tables.
Q_DECLARE_METATYPE(SystemFixture::File)
Q_DECLARE_METATYPE(SystemFixture::Directory)

/**
 * Ends the test program with exit status 77, which CTest reports as skipped,
 * unless it runs inside nsrun's fixture: a test that reads the system files
 * must never pass without having read the fixture's. Call it in
 * initTestCase().
 *
 * Only a test registered with kelmo_add_tests(... FIXTURE) may call it,
 * since only that one is run inside the fixture; in any other it does not
 * compile.
 */
#ifdef KELMO_TEST_IN_FIXTURE
#define KELMO_REQUIRE_FIXTURE() SystemFixture::exitUnlessActive()
#else
#define KELMO_REQUIRE_FIXTURE()                                                                                                                                \
    static_assert(false, "KELMO_REQUIRE_FIXTURE() in a test that CTest does not run in the fixture: register it with kelmo_add_tests(... FIXTURE)")
#endif

#endif
