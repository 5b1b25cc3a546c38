/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "newaccounttab.h"
#include "validationstate.h"

#include "demotesthelpers.h"
#include "systemfixture.h"

#include <KelmoUsersQt/passwordhasher.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{
// Drives the tab for a new account as a user would, by typing into its fields, choosing a scheme
// and pressing its button, and compares the texts its labels then show. The widgets are found by
// object name, so those names are part of what the tests depend on. init() resets the fixture
// before each row; a test that needs adduser.conf or PAM files writes them before it builds the
// tab, which takes them as they are then. Whether libgost.so.2 is expected comes from the
// environment and decides which schemes and notes must appear.
QLineEdit *field(const NewAccountTab &tab, const QString &name)
{
    return tab.findChild<QLineEdit *>(name);
}

// Whether this run has the build's libgost.so.2 on the loader's path: each
// registration of the test says which it is.
bool libgostExpected()
{
    // An unset variable reads as an empty value, which is neither of the two words, so the run
    // aborts instead of guessing. A wrong guess would drop the libgost row without a sign.
    const QByteArray expected = qgetenv("KELMO_DEMO_LIBGOST");
    if (expected != "installed" && expected != "missing") {
        qFatal("KELMO_DEMO_LIBGOST must say \"installed\" or \"missing\"");
    }
    return expected == "installed";
}

// The list keeps the order of the box, so a position in it is also the index to select. schemes()
// and systemMethodNamed() count on that.
QStringList schemeTexts(const NewAccountTab &tab)
{
    const auto *schemes = tab.findChild<QComboBox *>(QStringLiteral("schemeComboBox"));
    QStringList texts;
    for (int i = 0; i < schemes->count(); ++i) {
        texts.append(schemes->itemText(i));
    }
    return texts;
}

// Clicks the button instead of calling the tab, so that its connection is tested as well.
void pressHash(const NewAccountTab &tab)
{
    QTest::mouseClick(tab.findChild<QPushButton *>(QStringLiteral("hashButton")), Qt::LeftButton);
}

// Types @p text into an emptied field, key by key, as a keyboard with
// every letter would.
void typeInto(QLineEdit *lineEdit, const QString &text)
{
    lineEdit->clear();
    // Goes by UTF-16 units, which is enough for letters such as "ü". A character outside the basic
    // plane would arrive as two halves, so the rows use none.
    for (const QChar character : text) {
        // The line edit inserts the text of the event, not the key code, so an unknown key will do
        // and "$" or "ß" needs no keyboard layout.
        QTest::sendKeyEvent(QTest::Click, lineEdit, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}
}

// Each private slot is a test for Qt Test, and a slot ending in _data gives the rows for the one
// it is named after.
class DemoNewAccountTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void stateTexts_data();
    void stateTexts();
    void fieldStates_data();
    void fieldStates();
    void statesBeforeTyping();
    void userNamesFollowAdduserConf();
    void passwordHash_data();
    void passwordHash();
    void hashedWhenAsked();
    void emptyPasswordHasNoHash();
    void schemes();
    void systemMethodNamed_data();
    void systemMethodNamed();
};

void DemoNewAccountTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

// Runs before each row, so an adduser.conf or PAM file written for one row does not reach the
// next.
void DemoNewAccountTest::init()
{
    QVERIFY(SystemFixture::reset());
}

void DemoNewAccountTest::stateTexts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");

    // The state is carried as an int and cast back in stateTexts().
    QTest::newRow("acceptable") << int(QValidator::Acceptable) << QStringLiteral("acceptable");
    QTest::newRow("intermediate") << int(QValidator::Intermediate) << QStringLiteral("still typing");
    QTest::newRow("invalid") << int(QValidator::Invalid) << QStringLiteral("invalid");
}

void DemoNewAccountTest::stateTexts()
{
    QFETCH(int, state);
    QFETCH(QString, text);

    QCOMPARE(ValidationState::text(QValidator::State(state)), text);
}

// The first two columns hold object names: the field to type into and the label that must show the
// resulting state.
void DemoNewAccountTest::fieldStates_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("state");

    const QString user = QStringLiteral("userNameLineEdit");
    const QString userState = QStringLiteral("userNameStateLabel");
    QTest::newRow("user name") << user << userState << QStringLiteral("jdoe") << QStringLiteral("acceptable");
    QTest::newRow("user name with digits and dash") << user << userState << QStringLiteral("j-doe2") << QStringLiteral("acceptable");
    QTest::newRow("user name, capital") << user << userState << QStringLiteral("Jdoe") << QStringLiteral("invalid");
    QTest::newRow("user name, digit first") << user << userState << QStringLiteral("2jdoe") << QStringLiteral("invalid");
    // This row and the next mark the limit from both sides: 32 characters are accepted, 33 are
    // not.
    QTest::newRow("user name of 32 characters") << user << userState << QString(32, QLatin1Char('a')) << QStringLiteral("acceptable");
    QTest::newRow("user name of 33 characters") << user << userState << QString(33, QLatin1Char('a')) << QStringLiteral("invalid");

    const QString group = QStringLiteral("groupNameLineEdit");
    const QString groupState = QStringLiteral("groupNameStateLabel");
    QTest::newRow("group name") << group << groupState << QStringLiteral("developers") << QStringLiteral("acceptable");
    QTest::newRow("group name, underscore first") << group << groupState << QStringLiteral("_build") << QStringLiteral("acceptable");
    // A "$" is accepted only as the last character, as the next row shows.
    QTest::newRow("group name ending in $") << group << groupState << QStringLiteral("host$") << QStringLiteral("acceptable");
    QTest::newRow("group name, $ inside") << group << groupState << QStringLiteral("ho$st") << QStringLiteral("invalid");
    QTest::newRow("group name, capital") << group << groupState << QStringLiteral("Developers") << QStringLiteral("invalid");

    const QString gecos = QStringLiteral("gecosLineEdit");
    const QString gecosState = QStringLiteral("gecosStateLabel");
    // Four commas make five fields, the last three of them empty. The row with six fields has five
    // commas.
    QTest::newRow("GECOS of five fields") << gecos << gecosState << QStringLiteral("Jane Doe,Room 12,,,") << QStringLiteral("acceptable");
    QTest::newRow("GECOS, non-ASCII") << gecos << gecosState << QStringLiteral("Jürgen Weiß") << QStringLiteral("acceptable");
    QTest::newRow("GECOS of six fields") << gecos << gecosState << QStringLiteral("a,b,c,d,e,f") << QStringLiteral("invalid");
    // The colon separates the fields of a passwd record, so a GECOS text cannot contain one.
    QTest::newRow("GECOS with a colon") << gecos << gecosState << QStringLiteral("Jane:Doe") << QStringLiteral("invalid");
}

void DemoNewAccountTest::fieldStates()
{
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, typed);
    QFETCH(QString, state);

    NewAccountTab tab;
    // The fetched variable hides the helper function of the same name, so the call needs the
    // leading "::".
    QLineEdit *lineEdit = ::field(tab, field);
    QVERIFY(lineEdit);
    typeInto(lineEdit, typed);
    // Every key reaches the field, even those that make the text invalid.
    QCOMPARE(lineEdit->text(), typed);
    // Read after the last key, so the label has to follow the typing without the field losing
    // focus or Return being pressed.
    QCOMPARE(labelText(&tab, qPrintable(label)), state);

    // Emptied again, a name is still to be typed.
    lineEdit->clear();
    // An empty GECOS field is acceptable, as statesBeforeTyping() shows, so it is left out here.
    if (field != QLatin1String("gecosLineEdit")) {
        QCOMPARE(labelText(&tab, qPrintable(label)), QStringLiteral("still typing"));
    }
}

void DemoNewAccountTest::statesBeforeTyping()
{
    // Nothing is typed, so the labels must have their texts as soon as the tab is built and not
    // only after a first change.
    NewAccountTab tab;
    // A name must be typed; a GECOS field may stay empty.
    QCOMPARE(labelText(&tab, "userNameStateLabel"), QStringLiteral("still typing"));
    QCOMPARE(labelText(&tab, "groupNameStateLabel"), QStringLiteral("still typing"));
    QCOMPARE(labelText(&tab, "gecosStateLabel"), QStringLiteral("acceptable"));
}

void DemoNewAccountTest::userNamesFollowAdduserConf()
{
    // The NAME_REGEX of adduser.conf as the tab is built: dots allowed.
    QVERIFY(
        SystemFixture::writeAdduserConf(QByteArrayLiteral("# names with a dot, as some sites have them\n"
                                                          "NAME_REGEX=\"^[a-z][-a-z0-9_.]*$\"\n")));
    // Built after the file is written, because the expression is taken from it at that time.
    NewAccountTab tab;
    QLineEdit *userName = field(tab, QStringLiteral("userNameLineEdit"));
    typeInto(userName, QStringLiteral("j.doe"));
    QCOMPARE(labelText(&tab, "userNameStateLabel"), QStringLiteral("acceptable"));
    // The configured expression allows the dot but still only small letters, so a capital shows
    // that it is applied and not just that checking is off.
    typeInto(userName, QStringLiteral("J.doe"));
    QCOMPARE(labelText(&tab, "userNameStateLabel"), QStringLiteral("invalid"));

    // Without it, the dot is no part of a name.
    QVERIFY(SystemFixture::reset());
    // The first tab was built under the other rule, so the default needs a new one.
    NewAccountTab defaultTab;
    typeInto(field(defaultTab, QStringLiteral("userNameLineEdit")), QStringLiteral("j.doe"));
    QCOMPARE(labelText(&defaultTab, "userNameStateLabel"), QStringLiteral("invalid"));
}

void DemoNewAccountTest::passwordHash_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("prefix");

    // The fixture has no PAM configuration: libxcrypt's preference.
    QTest::newRow("system") << QStringLiteral("System: yescrypt") << QStringLiteral("$y$");
    QTest::newRow("gost-yescrypt") << QStringLiteral("GOST: gost-yescrypt") << QStringLiteral("$gy$");
    QTest::newRow("SHA-512") << QStringLiteral("SHA-512") << QStringLiteral("$6$");
    // The row exists only where the library is expected, since the box has no such entry
    // otherwise.
    if (libgostExpected()) {
        QTest::newRow("libgost") << QStringLiteral("GOST: libgost.so.2") << QStringLiteral("$gost12512hash$");
    }
}

void DemoNewAccountTest::passwordHash()
{
    QFETCH(QString, scheme);
    QFETCH(QString, prefix);

    NewAccountTab tab;
    auto *schemes = tab.findChild<QComboBox *>(QStringLiteral("schemeComboBox"));
    const QString password = QStringLiteral("correct horse");
    typeInto(field(tab, QStringLiteral("passwordLineEdit")), password);
    // Hashes with the scheme the tab starts with. Choosing another one below must then replace the
    // hash without a second press; for the "system" row the choice does not change and this hash
    // stays.
    pressHash(tab);
    // The scheme chosen after the password hashes it anew.
    schemes->setCurrentIndex(schemes->findText(scheme));
    // findText() gives -1 for a scheme that is not offered, which leaves the box without a choice.
    // The check stops the test there, before it reads a hash of some other scheme.
    QVERIFY(schemes->currentIndex() >= 0);

    const QString hash = labelText(&tab, "hashLabel");
    QVERIFY2(hash.startsWith(prefix), qPrintable(hash));
    // For this scheme only the shape of the hash is tested, not verification against the password.
    if (prefix == QLatin1String("$gost12512hash$")) {
        // Setting, 16 salt characters, "$", then the hash itself.
        QCOMPARE(hash.indexOf(QLatin1Char('$'), prefix.size()), prefix.size() + 16);
        // The prefix has 15 characters, so after 16 of salt the next "$" is at index 31. More than
        // 32 characters in all means that something follows it.
        QVERIFY(hash.size() > prefix.size() + 17);
    } else {
        QVERIFY(PasswordHasher::verifyPassword(password, hash));
    }
    QVERIFY(!hash.contains(password));
    // The field must keep the password masked after hashing too.
    QCOMPARE(field(tab, QStringLiteral("passwordLineEdit"))->echoMode(), QLineEdit::Password);
}

void DemoNewAccountTest::hashedWhenAsked()
{
    NewAccountTab tab;
    QLineEdit *password = field(tab, QStringLiteral("passwordLineEdit"));
    // Not at each key: every hash costs tens of milliseconds.
    typeInto(password, QStringLiteral("secret"));
    // The hashes begin with "$", so a label without one shows no hash.
    QVERIFY(!labelText(&tab, "hashLabel").contains(QLatin1Char('$')));
    // Return in the field has to do the same as the button.
    QTest::keyClick(password, Qt::Key_Return);
    const QString first = labelText(&tab, "hashLabel");
    QVERIFY(PasswordHasher::verifyPassword(QStringLiteral("secret"), first));
    pressHash(tab);
    const QString second = labelText(&tab, "hashLabel");
    QVERIFY(PasswordHasher::verifyPassword(QStringLiteral("secret"), second));
    // Both hashes verify the same password yet differ, so each request must use a new salt.
    QVERIFY(second != first);
    // A key typed after hashing takes the hash away, which was another text's.
    QTest::keyClick(password, Qt::Key_X);
    QVERIFY(!labelText(&tab, "hashLabel").contains(QLatin1Char('$')));
}

void DemoNewAccountTest::emptyPasswordHasNoHash()
{
    NewAccountTab tab;
    QLineEdit *password = field(tab, QStringLiteral("passwordLineEdit"));
    typeInto(password, QStringLiteral("secret"));
    pressHash(tab);
    // Shows that there was a hash, so that its absence below means it was taken away.
    QVERIFY(labelText(&tab, "hashLabel").startsWith(QLatin1String("$y$")));
    password->clear();
    // Pressing the button again must not hash the empty text either.
    pressHash(tab);
    QVERIFY(!labelText(&tab, "hashLabel").contains(QLatin1Char('$')));
}

void DemoNewAccountTest::schemes()
{
    NewAccountTab tab;
    QStringList expected{QStringLiteral("System: yescrypt"), QStringLiteral("GOST: gost-yescrypt"), QStringLiteral("SHA-512")};
    const QString notOffered = QStringLiteral("The $gost12512hash$ scheme is not offered: no libgost.so.2 is installed here");
    auto *schemes = tab.findChild<QComboBox *>(QStringLiteral("schemeComboBox"));
    if (libgostExpected()) {
        expected.append(QStringLiteral("GOST: libgost.so.2"));
        // The libgost entry is the fourth, so its index is 3. The order itself is compared below.
        schemes->setCurrentIndex(3);
        QVERIFY2(labelText(&tab, "methodLabel").contains(QLatin1String("no login on Debian verifies it")), qPrintable(labelText(&tab, "methodLabel")));
    }
    QCOMPARE(schemeTexts(tab), expected);
    // Whatever is chosen, the note says why the scheme is missing, if it is.
    for (int i = 0; i < schemes->count(); ++i) {
        schemes->setCurrentIndex(i);
        // The note must be there for every choice when the library is missing, and for none when
        // it is installed.
        QCOMPARE(labelText(&tab, "methodLabel").contains(notOffered), !libgostExpected());
    }
    // Index 1 is the gost-yescrypt entry in both kinds of run, because the libgost entry comes
    // last.
    schemes->setCurrentIndex(1);
    QVERIFY2(labelText(&tab, "methodLabel").startsWith(QLatin1String("yescrypt, then GOST R 34.11-2012 (Streebog)")),
             qPrintable(labelText(&tab, "methodLabel")));
}

// A null argument list means that no PAM file is written. The other rows give what follows
// pam_unix.so on its line.
void DemoNewAccountTest::systemMethodNamed_data()
{
    QTest::addColumn<QByteArray>("unixArguments");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("no PAM configuration")
        << QByteArray() << QStringLiteral("System: yescrypt")
        << QStringLiteral("yescrypt at libxcrypt's default cost, libxcrypt's preferred method: no pam_unix line for passwd could be read.")
        << QStringLiteral("$y$j9T$");
    // The hash starts just as it does without PAM files, so only the text of the note tells these
    // two cases apart.
    QTest::newRow("Debian's") << QByteArray("obscure yescrypt") << QStringLiteral("System: yescrypt")
                              << QStringLiteral("yescrypt at cost 5, as passwd hashes: pam_unix at /etc/pam.d/common-password:1.") << QStringLiteral("$y$j9T$");
    // The note groups the digits as "6,000", while the hash has to spell "rounds=6000" without a
    // comma.
    QTest::newRow("sha512, 6000 rounds") << QByteArray("sha512 rounds=6000") << QStringLiteral("System: sha512crypt")
                                         << QStringLiteral("sha512crypt at cost 6,000, as passwd hashes: pam_unix at /etc/pam.d/common-password:1.")
                                         << QStringLiteral("$6$rounds=6000$");
}

void DemoNewAccountTest::systemMethodNamed()
{
    QFETCH(QByteArray, unixArguments);
    QFETCH(QString, scheme);
    QFETCH(QString, method);
    QFETCH(QString, prefix);

    if (!unixArguments.isNull()) {
        // The passwd service only includes the other file, so the note must name common-password,
        // where the pam_unix line really stands.
        QVERIFY(SystemFixture::writePamService(QStringLiteral("passwd"), "@include common-password\n"));
        QVERIFY(SystemFixture::writePamService(QStringLiteral("common-password"), "password [success=1 default=ignore] pam_unix.so " + unixArguments + '\n'));
    }
    NewAccountTab tab;
    // value(0) gives an empty string for an empty list, so a box without entries fails the
    // comparison instead of reading past the end.
    QCOMPARE(schemeTexts(tab).value(0), scheme);
    QVERIFY2(labelText(&tab, "methodLabel").startsWith(method), qPrintable(labelText(&tab, "methodLabel")));
    typeInto(field(tab, QStringLiteral("passwordLineEdit")), QStringLiteral("secret"));
    // No scheme is chosen before this, so the hash shows that the tab starts with the system's
    // scheme and uses the method its note names.
    pressHash(tab);
    QVERIFY2(labelText(&tab, "hashLabel").startsWith(prefix), qPrintable(labelText(&tab, "hashLabel")));
}

// Creates the QApplication the tab needs, and the moc file below belongs to the class declared in
// this source file.
QTEST_MAIN(DemoNewAccountTest)

#include "demonewaccounttest.moc"
