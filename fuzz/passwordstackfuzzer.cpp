/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Arbitrary bytes as the PAM configuration and /etc/login.defs that
// PasswordHasher::system() reads, then stored hashes for checkHash().
//
// Input: /etc/pam.d/passwd, then sections "%% NAME", each a file of
// /etc/pam.d ("%% common-password"), /etc/login.defs ("%% login.defs") or
// one stored hash per line ("%% hashes").

#include <KelmoUsersQt/passwordhasher.h>

#include "fuzzsupport.h"
#include "systemfixture.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <crypt.h>

namespace
{
// A name that stays inside /etc/pam.d.
bool isServiceName(const QByteArray &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]*$"));
    return plain.match(QString::fromLatin1(name)).hasMatch();
}

void writeFiles(const QList<FuzzSupport::Section> &sections, QByteArray *hashes)
{
    if (!SystemFixture::clearPamConfig() || !SystemFixture::writeLoginDefs(QByteArray())
        || !SystemFixture::writePamService(QStringLiteral("passwd"), sections.at(0).content)) {
        FuzzSupport::fail("cannot write the fixture");
    }
    for (int i = 1; i < sections.size(); ++i) {
        const FuzzSupport::Section &section = sections.at(i);
        if (section.name == "hashes") {
            *hashes += section.content;
        } else if (section.name == "login.defs") {
            SystemFixture::writeLoginDefs(section.content);
        } else if (isServiceName(section.name)) {
            SystemFixture::writePamService(QString::fromLatin1(section.name), section.content);
        }
    }
}

void checkSystemHasher()
{
    const PasswordHasher hasher = PasswordHasher::system();
    KELMO_FUZZ_CHECK(hasher.method() >= PasswordHasher::Yescrypt && hasher.method() <= PasswordHasher::Sha256Crypt, QByteArray::number(hasher.method()));
    // It never hands out a method that it will not hash with.
    KELMO_FUZZ_CHECK(hasher.isAvailable(), hasher.methodName().toLatin1() + " at cost " + QByteArray::number(hasher.cost()));
    static const QRegularExpression origin(QStringLiteral("^/etc/pam\\.d/[^/]+:[1-9][0-9]*$"));
    if (hasher.origin().isEmpty()) {
        const PasswordHasher preferred = PasswordHasher::preferred();
        KELMO_FUZZ_CHECK(hasher.method() == preferred.method() && hasher.cost() == 0, hasher.methodName().toLatin1());
    } else {
        KELMO_FUZZ_CHECK(origin.match(hasher.origin()).hasMatch(), hasher.origin().toUtf8());
    }
}

void checkHashes(const QByteArray &hashes)
{
    for (const QByteArray &line : hashes.split('\n')) {
        // All of the line: the QByteArray overload would stop at a NUL.
        const QString hash = QString::fromLatin1(line.constData(), line.size());
        const PasswordHasher::HashState state = PasswordHasher::checkHash(hash);
        if (state == PasswordHasher::InvalidHash) {
            // Cheap, as nothing is hashed; a whole hash could cost seconds.
            KELMO_FUZZ_CHECK(!PasswordHasher::verifyPassword(QStringLiteral("secret"), hash), line);
            continue;
        }
        KELMO_FUZZ_CHECK(crypt_checksalt(line.constData()) != CRYPT_SALT_INVALID, line);
        KELMO_FUZZ_CHECK((state == PasswordHasher::CurrentHash) == (crypt_checksalt(line.constData()) == CRYPT_SALT_OK), line);
        KELMO_FUZZ_CHECK(!line.contains(':') && !line.contains(' ') && !line.contains('\0'), line);
    }
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    FuzzSupport::silenceMessages();
    FuzzSupport::requireFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray hashes;
    writeFiles(FuzzSupport::sections(data, size), &hashes);
    checkSystemHasher();
    checkHashes(hashes);
    return 0;
}
