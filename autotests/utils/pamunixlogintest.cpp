/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// The hashes of PasswordHasher against the real login: each is stored in
// the fixture's /etc/shadow and checked by the system's own pam_unix.so,
// through pam_authenticate() with a service of its own (pamunixprobe).

#include <KelmoUsersQt/passwordhasher.h>
#include <KelmoUsersQt/sessionlimits.h>
#include <KelmoUsersQt/userutils.h>

#include "systemfixture.h"

#include <QProcess>
#include <QTest>

#include <security/pam_appl.h>

Q_DECLARE_METATYPE(PasswordHasher::Method)

namespace
{
struct Login {
    int result = -1;
    QStringList logs;
    bool prompted = false;
};

// What pam_unix answers when @p password is typed for alice, with the
// module arguments @p arguments.
Login logIn(const QString &password, const QStringList &arguments = {})
{
    QProcess probe;
    QStringList probeArguments{QStringLiteral("--user"), QStringLiteral("alice")};
    if (!arguments.isEmpty()) {
        probeArguments << QStringLiteral("--") << arguments;
    }
    probe.start(QStringLiteral(KELMO_PAMUNIXPROBE), probeArguments);
    Login login;
    if (!probe.waitForStarted()) {
        return login;
    }
    probe.write(password.toUtf8());
    probe.closeWriteChannel();
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        qWarning("pamunixprobe failed: %s", probe.readAllStandardError().constData());
        return login;
    }
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("result "))) {
            login.result = text.section(QLatin1Char(' '), 1, 1).toInt();
        } else if (text.startsWith(QLatin1String("log "))) {
            login.logs.append(text.section(QLatin1Char(' '), 2));
        } else if (text.startsWith(QLatin1String("conv "))) {
            login.prompted = true;
        }
    }
    return login;
}

bool storeHash(const QString &hash)
{
    return SystemFixture::writePasswd("root:x:0:0:root:/root:/bin/sh\nalice:x:1000:1000:Alice:/home/alice:/bin/sh\n")
        && SystemFixture::writeShadow("root:*:19000:0:99999:7:::\nalice:" + hash.toLatin1() + ":19000:0:99999:7:::\n");
}

bool isDebian12()
{
    return SessionLimits::installedRuleSet() == SessionLimits::Debian12;
}
}

class PamUnixLoginTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void hashLogsIn_data();
    void hashLogsIn();
    void systemMethodLogsIn();
    void emptyPassword_data();
    void emptyPassword();
    void libgostHashCannotLogIn();
};

void PamUnixLoginTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void PamUnixLoginTest::init()
{
    QVERIFY(SystemFixture::reset());
}

void PamUnixLoginTest::hashLogsIn_data()
{
    QTest::addColumn<PasswordHasher::Method>("method");
    QTest::addColumn<int>("cost");
    QTest::addColumn<QString>("password");

    const struct {
        const char *name;
        PasswordHasher::Method method;
        int cost;
    } methods[] = {
        {"yescrypt", PasswordHasher::Yescrypt, 0},
        {"yescrypt at cost 8", PasswordHasher::Yescrypt, 8},
        {"gost-yescrypt", PasswordHasher::GostYescrypt, 0},
        {"scrypt", PasswordHasher::Scrypt, 6},
        {"bcrypt", PasswordHasher::Bcrypt, 0},
        {"sha512crypt", PasswordHasher::Sha512Crypt, 0},
        {"sha512crypt, 20000 rounds", PasswordHasher::Sha512Crypt, 20000},
    };
    for (const auto &method : methods) {
        QTest::addRow("%s", method.name) << method.method << method.cost << QStringLiteral("correct horse");
        QTest::addRow("%s, non-ASCII", method.name) << method.method << method.cost << QStringLiteral("пароль Größe €");
    }
}

void PamUnixLoginTest::hashLogsIn()
{
    QFETCH(PasswordHasher::Method, method);
    QFETCH(int, cost);
    QFETCH(QString, password);

    const QString hash = PasswordHasher(method, cost).hash(password);
    QVERIFY(!hash.isEmpty());
    QVERIFY(storeHash(hash));

    const Login right = logIn(password);
    QCOMPARE(right.result, int(PAM_SUCCESS));
    QVERIFY(right.prompted);
    QCOMPARE(right.logs, QStringList());

    const Login wrong = logIn(password.left(password.size() - 1));
    QCOMPARE(wrong.result, int(PAM_AUTH_ERR));
    QVERIFY(!PasswordHasher::verifyPassword(password.left(password.size() - 1), hash));
}

void PamUnixLoginTest::systemMethodLogsIn()
{
    // Debian's own stack, as pam-auth-update writes it.
    QVERIFY(SystemFixture::writePamService(QStringLiteral("passwd"), "@include common-password\n"));
    QVERIFY(SystemFixture::writePamService(QStringLiteral("common-password"),
                                           "password\t[success=1 default=ignore]\tpam_unix.so obscure yescrypt\n"
                                           "password\trequisite\t\t\tpam_deny.so\n"
                                           "password\trequired\t\t\tpam_permit.so\n"));
    const PasswordHasher hasher = PasswordHasher::system();
    QCOMPARE(hasher.methodName(), QStringLiteral("yescrypt"));
    QCOMPARE(hasher.cost(), 5);
    const QString hash = hasher.hash(QStringLiteral("correct horse"));
    QVERIFY(storeHash(hash));
    QCOMPARE(logIn(QStringLiteral("correct horse")).result, int(PAM_SUCCESS));
    QCOMPARE(logIn(QStringLiteral("correct hors")).result, int(PAM_AUTH_ERR));
}

void PamUnixLoginTest::emptyPassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("nullok");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("prompted");

    const QString ofEmpty = PasswordHasher(PasswordHasher::Yescrypt).hash(QString());
    const QString ofSecret = PasswordHasher(PasswordHasher::Yescrypt).hash(QStringLiteral("secret"));
    const bool debian12 = isDebian12();
    // Debian 12's module checks an empty password against the hash like
    // any other; Debian 13's refuses it unless it has nullok.
    QTest::newRow("hash of an empty password") << ofEmpty << QString() << false << int(debian12 ? PAM_SUCCESS : PAM_AUTH_ERR) << true;
    // With nullok, Debian 13's module first asks its helper whether the
    // empty password opens the account, and lets it in without asking for
    // any password when it does: an account whose password is empty is as
    // open as one with an empty field.
    QTest::newRow("hash of an empty password, nullok") << ofEmpty << QString() << true << int(PAM_SUCCESS) << debian12;
    QTest::newRow("hash of an empty password, another typed, nullok")
        << ofEmpty << QStringLiteral("secret") << true << int(debian12 ? PAM_AUTH_ERR : PAM_SUCCESS) << debian12;
    QTest::newRow("hash of an empty password, another typed") << ofEmpty << QStringLiteral("secret") << false << int(PAM_AUTH_ERR) << true;
    // An empty field is no password at all: nullok lets anyone in without
    // asking, and without it no password opens the account.
    QTest::newRow("empty field") << QString() << QString() << false << int(PAM_AUTH_ERR) << true;
    QTest::newRow("empty field, nullok") << QString() << QString() << true << int(PAM_SUCCESS) << false;
    QTest::newRow("empty password typed") << ofSecret << QString() << false << int(PAM_AUTH_ERR) << true;
    QTest::newRow("empty password typed, nullok") << ofSecret << QString() << true << int(PAM_AUTH_ERR) << true;
}

void PamUnixLoginTest::emptyPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, nullok);
    QFETCH(int, result);
    QFETCH(bool, prompted);

    QVERIFY(storeHash(stored));
    const Login login = logIn(typed, nullok ? QStringList{QStringLiteral("nullok")} : QStringList());
    QCOMPARE(login.result, result);
    QCOMPARE(login.prompted, prompted);
}

void PamUnixLoginTest::libgostHashCannotLogIn()
{
    const QString hash = UserUtils::saltPassword(QStringLiteral("correct horse"), true);
    QVERIFY2(hash.startsWith(QLatin1String("$gost12512hash$")), "the build's libgost.so.2 should be on LD_LIBRARY_PATH");
    QCOMPARE(PasswordHasher::checkHash(hash), PasswordHasher::InvalidHash);
    QVERIFY(storeHash(hash));

    // libxcrypt knows no such method: the right password fails as any other.
    // Debian 12's module says why through PAM; Debian 13's leaves reading
    // the hash to its helper, unix_chkpwd, which says it to syslog alone.
    const Login right = logIn(QStringLiteral("correct horse"));
    QCOMPARE(right.result, int(PAM_AUTH_ERR));
    const QString why = QStringLiteral("The password hash \"$gost1\" is unknown to libcrypt.");
    QCOMPARE(right.logs.contains(why), isDebian12());
    QVERIFY2(right.logs.constLast().startsWith(QLatin1String("authentication failure;")), qPrintable(right.logs.join(QLatin1Char('\n'))));
    QCOMPARE(logIn(QStringLiteral("wrong")).result, int(PAM_AUTH_ERR));
}

QTEST_GUILESS_MAIN(PamUnixLoginTest)

#include "pamunixlogintest.moc"
