/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// How pam_unix picks the method and cost of a new password, by the rules of
// both releases' modules, and how libpam stacks its lines: over files of a
// scratch directory, so that both rule sets run on either release.

#include "pamstack.h"
#include "pamunixhashing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks which hashing option and rounds PamUnixHashing::choose() takes from module arguments and
// login.defs, and which module lines PamStack::moduleLines() yields from a directory of PAM
// services. The tests that read files write those of their row into a fresh QTemporaryDir and pass
// its path in, so rows share nothing and do not depend on their order. Where the two releases'
// rules differ, the _data slot holds an expected value for each. Q_DECLARE_METATYPE lets the rule
// set travel through a QTest column and QFETCH.
Q_DECLARE_METATYPE(SessionLimits::RuleSet)

namespace
{
// True only if the file opened and took every byte. The QFile closes, and so flushes, when it goes
// out of scope, so the file can be read as soon as this returns.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// split() on an empty array gives one empty element, so blank input is answered with an empty list
// first; otherwise a row without arguments would hand choose() one argument of no length.
QList<QByteArray> words(const QByteArray &text)
{
    return text.simplified().isEmpty() ? QList<QByteArray>() : text.simplified().split(' ');
}

QStringList repeated(const QString &text, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i) {
        list.append(text);
    }
    return list;
}

// "file:line module arguments..." with the file relative to @p directory.
QStringList describe(const QList<PamStack::ModuleLine> &lines, const QString &directory)
{
    QStringList described;
    for (const PamStack::ModuleLine &line : lines) {
        // Relative, because the scratch directory has another name on each run.
        QString text =
            QDir(directory).relativeFilePath(line.file) + QLatin1Char(':') + QString::number(line.line) + QLatin1Char(' ') + QString::fromLatin1(line.module);
        // Arguments are joined by single blanks, so one argument that holds a blank looks the same
        // here as two.
        for (const QByteArray &argument : line.arguments) {
            text += QLatin1Char(' ') + QString::fromLatin1(argument);
        }
        described.append(text);
    }
    return described;
}
}

// Qt Test runs choice(), loginDefsValue() and stack() once for each row that the slot of the same
// name with _data adds. As the class is declared in a .cpp file, the .moc file has to be included
// at its end.
class PamUnixRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choice_data();
    void choice();
    void loginDefsValue_data();
    void loginDefsValue();
    void stack_data();
    void stack();
    void findModule();
};

// Adds each case twice, once for each rule set; where the modules differ, d12 chooses the expected
// rounds. Rounds of 0 mean that no count is set and libxcrypt's own applies.
void PamUnixRulesTest::choice_data()
{
    QTest::addColumn<SessionLimits::RuleSet>("rules");
    QTest::addColumn<QByteArray>("arguments");
    QTest::addColumn<QByteArray>("loginDefs");
    QTest::addColumn<QByteArray>("option");
    QTest::addColumn<int>("rounds");

    // Null and not merely empty: choice() then writes no login.defs at all, so these rows also
    // cover a missing file.
    const QByteArray none;
    for (const SessionLimits::RuleSet rules : {SessionLimits::Debian12, SessionLimits::Debian13}) {
        const bool d12 = rules == SessionLimits::Debian12;
        // Fills the first column, so that a row below goes on with the arguments.
        const auto row = [rules](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", rules == SessionLimits::Debian12 ? "Debian 12" : "Debian 13", name) << rules;
        };
        row("Debian's line") << QByteArray("obscure yescrypt") << QByteArray("ENCRYPT_METHOD SHA512\n") << QByteArray("yescrypt") << 5;
        row("nothing at all: DES") << none << none << QByteArray("des") << 0;
        row("the last method wins") << QByteArray("sha512 md5 blowfish") << none << QByteArray("blowfish") << 5;
        row("an option by its start") << QByteArray("sha512x") << none << QByteArray("sha512") << 0;
        row("nis before anything longer") << QByteArray("yescrypt nisyescrypt") << none << QByteArray("yescrypt") << 5;
        row("case counts in an argument") << QByteArray("SHA512") << none << QByteArray("des") << 0;
        row("rounds for yescrypt") << QByteArray("yescrypt rounds=8") << none << QByteArray("yescrypt") << 8;
        row("rounds before the method") << QByteArray("rounds=9 gost_yescrypt") << none << QByteArray("gost_yescrypt") << 9;
        // Out of range, the Debian 12 rules drop the count and use 5, while those of Debian 13
        // move it to the nearest end: for yescrypt 2 becomes 3 and 12 becomes 11, for blowfish 3
        // becomes 4 and 40 becomes 31.
        row("yescrypt below its range") << QByteArray("yescrypt rounds=2") << none << QByteArray("yescrypt") << (d12 ? 5 : 3);
        row("yescrypt above its range") << QByteArray("yescrypt rounds=12") << none << QByteArray("yescrypt") << (d12 ? 5 : 11);
        row("blowfish below its range") << QByteArray("blowfish rounds=3") << none << QByteArray("blowfish") << (d12 ? 5 : 4);
        row("blowfish above its range") << QByteArray("blowfish rounds=40") << none << QByteArray("blowfish") << (d12 ? 5 : 31);
        row("sha512 rounds") << QByteArray("sha512 rounds=20000") << none << QByteArray("sha512") << 20000;
        row("sha512 below 1000: libxcrypt's") << QByteArray("sha512 rounds=999") << none << QByteArray("sha512") << 0;
        row("sha512 from ten million") << QByteArray("sha512 rounds=10000000") << none << QByteArray("sha512") << 9999999;
        // Debian 12's module takes the number that leads, Debian 13's a
        // whole number or nothing.
        row("rounds with trailing text") << QByteArray("yescrypt rounds=8x") << none << QByteArray("yescrypt") << (d12 ? 8 : 5);
        row("rounds without digits") << QByteArray("sha512 rounds=many") << none << QByteArray("sha512") << 0;
        // The second rounds= replaces the first although it holds no number, so the 8 is lost
        // under both rule sets. Debian 12 then falls back to 5; Debian 13 ends at 3, its lower
        // bound, and not at the 5 that a bad value alone gives.
        row("a bad rounds after a good one") << QByteArray("yescrypt rounds=8 rounds=x") << none << QByteArray("yescrypt") << (d12 ? 5 : 3);
        row("ENCRYPT_METHOD alone") << none << QByteArray("ENCRYPT_METHOD SHA512\n") << QByteArray("sha512") << 0;
        row("ENCRYPT_METHOD by its start, any case") << none << QByteArray("encrypt_method = Gost_Yescrypt-please\n") << QByteArray("gost_yescrypt") << 5;
        row("ENCRYPT_METHOD unknown") << none << QByteArray("ENCRYPT_METHOD BCRYPT\n") << QByteArray("des") << 0;
        row("arguments over ENCRYPT_METHOD") << QByteArray("gost_yescrypt") << QByteArray("ENCRYPT_METHOD MD5\n") << QByteArray("gost_yescrypt") << 5;
        row("SHA_CRYPT_MAX_ROUNDS") << none << QByteArray("ENCRYPT_METHOD SHA512\nSHA_CRYPT_MAX_ROUNDS 6000\n") << QByteArray("sha512") << 6000;
        row("rounds= over SHA_CRYPT_MAX_ROUNDS") << QByteArray("rounds=7000") << QByteArray("ENCRYPT_METHOD SHA512\nSHA_CRYPT_MAX_ROUNDS 6000\n")
                                                 << QByteArray("sha512") << 7000;
        // Debian 12's reads SHA_CRYPT_MAX_ROUNDS only after an
        // ENCRYPT_METHOD of SHA, and before the arguments: yescrypt takes
        // the count, if it is in its range.
        row("SHA_CRYPT_MAX_ROUNDS with a sha512 argument")
            << QByteArray("sha512") << QByteArray("SHA_CRYPT_MAX_ROUNDS 6000\n") << QByteArray("sha512") << (d12 ? 0 : 6000);
        // Debian 12 reads the 9 because ENCRYPT_METHOD is a SHA one, and keeps it when the
        // argument changes the method to yescrypt, whose range holds 9. Debian 13 does not carry
        // it over and uses 5.
        row("SHA_CRYPT_MAX_ROUNDS reaches yescrypt") << QByteArray("yescrypt") << QByteArray("ENCRYPT_METHOD SHA256\nSHA_CRYPT_MAX_ROUNDS 9\n")
                                                     << QByteArray("yescrypt") << (d12 ? 9 : 5);
        row("YESCRYPT_COST_FACTOR") << QByteArray("yescrypt") << QByteArray("YESCRYPT_COST_FACTOR 7\n") << QByteArray("yescrypt") << (d12 ? 5 : 7);
        row("YESCRYPT_COST_FACTOR, clamped") << QByteArray("yescrypt") << QByteArray("YESCRYPT_COST_FACTOR 20\n") << QByteArray("yescrypt") << (d12 ? 5 : 11);
        // loginDefsValue() keeps the trailing blank, so the value is no whole number and Debian 13
        // stays at its default of 5. Debian 12 does not use this key.
        row("YESCRYPT_COST_FACTOR with a blank after it") << QByteArray("yescrypt") << QByteArray("YESCRYPT_COST_FACTOR 7 \n") << QByteArray("yescrypt") << 5;
        row("YESCRYPT_COST_FACTOR not for gost_yescrypt")
            << QByteArray("gost_yescrypt") << QByteArray("YESCRYPT_COST_FACTOR 7\n") << QByteArray("gost_yescrypt") << 5;
        row("rounds= over YESCRYPT_COST_FACTOR") << QByteArray("yescrypt rounds=4") << QByteArray("YESCRYPT_COST_FACTOR 7\n") << QByteArray("yescrypt") << 4;
    }
}

void PamUnixRulesTest::choice()
{
    QFETCH(SessionLimits::RuleSet, rules);
    QFETCH(QByteArray, arguments);
    QFETCH(QByteArray, loginDefs);
    QFETCH(QByteArray, option);
    QFETCH(int, rounds);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString loginDefsPath = directory.filePath(QStringLiteral("login.defs"));
    if (!loginDefs.isNull()) {
        QVERIFY(writeFile(loginDefsPath, loginDefs));
    }
    // The path is passed even when no file was written, as choose() has to cope with a login.defs
    // that is not there.
    const PamUnixHashing::Choice choice = PamUnixHashing::choose(words(arguments), loginDefsPath, rules);
    QCOMPARE(choice.option, option);
    QCOMPARE(choice.rounds, rounds);
}

// An absent key and a key without a value both give an empty array. Only found tells them apart,
// as the rows "commented" and "key alone" show.
void PamUnixRulesTest::loginDefsValue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("blank between") << QByteArray("ENCRYPT_METHOD\tSHA512\n") << true << QByteArray("SHA512");
    QTest::newRow("equals sign") << QByteArray("  encrypt_method = YESCRYPT\n") << true << QByteArray("YESCRYPT");
    QTest::newRow("the first line wins") << QByteArray("ENCRYPT_METHOD MD5\nENCRYPT_METHOD SHA512\n") << true << QByteArray("MD5");
    QTest::newRow("commented") << QByteArray("#ENCRYPT_METHOD MD5\n") << false << QByteArray();
    QTest::newRow("comment after the value") << QByteArray("ENCRYPT_METHOD SHA512# strong\n") << true << QByteArray("SHA512");
    QTest::newRow("trailing blanks kept") << QByteArray("ENCRYPT_METHOD SHA512  \n") << true << QByteArray("SHA512  ");
    QTest::newRow("key alone") << QByteArray("ENCRYPT_METHOD") << true << QByteArray();
    QTest::newRow("a longer key") << QByteArray("ENCRYPT_METHODS SHA512\n") << false << QByteArray();
    // The length is given because the constructor would otherwise stop at the NUL: 14 bytes of
    // key, a blank, 3 of SHA, the NUL and 4 of "512\n" make 23. The literal is in two parts since
    // \0 directly before 512 would be read as the octal escape \051.
    QTest::newRow("stops at a NUL") << QByteArray(
        "ENCRYPT_METHOD SHA\0"
        "512\n",
        23) << true << QByteArray("SHA");
}

void PamUnixRulesTest::loginDefsValue()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, found);
    QFETCH(QByteArray, value);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("login.defs"));
    QVERIFY(writeFile(path, content));
    bool wasFound = false;
    QCOMPARE(PamUnixHashing::loginDefsValue(path, "ENCRYPT_METHOD", &wasFound), value);
    QCOMPARE(wasFound, found);
}

// files alternates names and contents, which stack() writes in pairs; lines is what describe()
// makes of the result, in stack order.
void PamUnixRulesTest::stack_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("lines");

    const auto files = [](std::initializer_list<const char *> texts) {
        QStringList list;
        for (const char *text : texts) {
            list.append(QString::fromUtf8(text));
        }
        return list;
    };
    QTest::newRow("Debian's passwd") << files({"passwd",
                                               "#\n@include common-password\n",
                                               "common-password",
                                               "password [success=1 default=ignore] pam_unix.so obscure yescrypt\npassword requisite pam_deny.so\n"})
                                     << QStringList{QStringLiteral("common-password:1 pam_unix.so obscure yescrypt"),
                                                    QStringLiteral("common-password:2 pam_deny.so")};
    QTest::newRow("other types left out") << files({"passwd", "auth required pam_unix.so\nsession required pam_unix.so\npassword required pam_permit.so\n"})
                                          << QStringList{QStringLiteral("passwd:3 pam_permit.so")};
    QTest::newRow("other stands in") << files({"other", "password required pam_unix.so sha512\n"}) << QStringList{QStringLiteral("other:1 pam_unix.so sha512")};
    // Included lines take the place of the include line, so a's comes before passwd:2 and b's
    // after it. The filter by type holds inside b too, where the auth line is left out but still
    // counted.
    QTest::newRow("include and substack, in order") << files({"passwd",
                                                              "password include a\npassword required pam_permit.so\npassword substack b\n",
                                                              "a",
                                                              "password required pam_a.so\n",
                                                              "b",
                                                              "auth required pam_x.so\npassword required pam_b.so\n"})
                                                    << QStringList{QStringLiteral("a:1 pam_a.so"),
                                                                   QStringLiteral("passwd:2 pam_permit.so"),
                                                                   QStringLiteral("b:2 pam_b.so")};
    QTest::newRow("a missing include") << files({"passwd", "password include nowhere\npassword required pam_permit.so\n"})
                                       << QStringList{QStringLiteral("passwd:2 pam_permit.so")};
    QTest::newRow("brackets, comments, continuation") << files(
        {"passwd", "  # a comment\n\npassword [success=1 default=ignore \\] x] pam_unix.so [a b] \\\n   sha512 # gone\npassword # only a type\n"})
                                                      << QStringList{QStringLiteral("passwd:3 pam_unix.so a b sha512")};
    QTest::newRow("optional and upper case") << files({"passwd", "-PASSWORD REQUIRED pam_unix.so\n"}) << QStringList{QStringLiteral("passwd:1 pam_unix.so")};
    // Each nested reading of passwd adds its second line once, and the limit on nesting ends this
    // after 16.
    QTest::newRow("includes of themselves end") << files({"passwd", "@include passwd\npassword required pam_permit.so\n"})
                                                << repeated(QStringLiteral("passwd:2 pam_permit.so"), 16);
    // Read as libpam reads it, 2^17 - 1 files: the first 1024 are read.
    QTest::newRow("includes that branch are cut") << files({"passwd", "@include passwd\n@include passwd\npassword required pam_permit.so\n"})
                                                  << repeated(QStringLiteral("passwd:3 pam_permit.so"), 1024);
}

void PamUnixRulesTest::stack()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, lines);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    for (int i = 0; i + 1 < files.size(); i += 2) {
        QVERIFY(writeFile(directory.filePath(files.at(i)), files.at(i + 1).toUtf8()));
    }
    QCOMPARE(describe(PamStack::moduleLines(directory.path(), QStringLiteral("passwd"), "password"), directory.path()), lines);
}

// The file name has to match as a whole, with or without a directory: pam_unix.so.bak is passed
// over, and the full path is found before the bare name after it. The result points into the
// caller's list, so it is good only while that list exists unchanged; nullptr means no match.
void PamUnixRulesTest::findModule()
{
    PamStack::ModuleLine first;
    first.module = "pam_unix.so.bak";
    PamStack::ModuleLine second;
    second.module = "/lib/x86_64-linux-gnu/security/pam_unix.so";
    PamStack::ModuleLine third;
    third.module = "pam_unix.so";
    const QList<PamStack::ModuleLine> lines{first, second, third};
    QCOMPARE(PamStack::findModule(lines, "pam_unix.so"), &lines.at(1));
    QCOMPARE(PamStack::findModule(lines, "pam_deny.so"), nullptr);
}

QTEST_GUILESS_MAIN(PamUnixRulesTest)

#include "pamunixrulestest.moc"
