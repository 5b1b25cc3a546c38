/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/userutils.h>

#include "systemfixture.h"
#include "testdata.h"
#include "warningcapture.h"

#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScopedPointer>
#include <QTest>

#include <functional>

namespace
{
using Factory = std::function<QRegularExpressionValidator *(QObject *)>;

// QValidator::validate() takes the text and the cursor position by non-const reference and may
// change both, hence the local copies. The cursor is put at the end, as after typing the text.
QValidator::State validate(QValidator *validator, const QString &text)
{
    QString input = text;
    int pos = input.size();
    return validator->validate(input, pos);
}

// Creates a new validator on each call, so the verdict depends on what adduser.conf holds at that
// moment: a test has to write the file first. With no parent the validator belongs to the caller,
// and the scoped pointer deletes it.
QValidator::State validateUserName(const QString &text)
{
    const QScopedPointer<QValidator> validator(UserUtils::createUserNameValidator(nullptr));
    return validate(validator.data(), text);
}

// Kept apart from validateUserName() because the rules differ: "_ssh" and "daemon$" are accepted
// for a group but refused for a user under the built-in pattern.
QValidator::State validateGroupName(const QString &text)
{
    const QScopedPointer<QValidator> validator(UserUtils::createGroupNameValidator(nullptr));
    return validate(validator.data(), text);
}

// Here an empty text is already Acceptable, whereas both name validators answer Intermediate to
// it.
QValidator::State validateGecos(const QString &text)
{
    const QScopedPointer<QValidator> validator(UserUtils::createGecosValidator(nullptr));
    return validate(validator.data(), text);
}
}

// Lets a factory function be a column of a QtTest data table. The macro has to stand at global
// scope, outside the unnamed namespace, and before the first addColumn<Factory>().
Q_DECLARE_METATYPE(Factory)

class NameValidatorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void userNameFromAdduserConf_data();
    void userNameFromAdduserConf();
    void userNameWithoutReadableAdduserConf();
    void userNamePatternReadAtEachCall();
    void userNamePatternThatDoesNotCompile();
    void builtinUserName_data();
    void builtinUserName();
    void groupName_data();
    void groupName();
    void nameLengthCap_data();
    void nameLengthCap();
    void gecos_data();
    void gecos();
    void factoriesHandOverOwnership_data();
    void factoriesHandOverOwnership();
};

void NameValidatorsTest::initTestCase()
{
    // Without the fixture the user name tests would read the adduser.conf of the machine they run
    // on.
    KELMO_REQUIRE_FIXTURE();
}

void NameValidatorsTest::init()
{
    // QtTest calls init() before each data row as well, so a file that one row rewrote or made
    // unreadable does not affect the next.
    QVERIFY(SystemFixture::reset());
}

void NameValidatorsTest::userNameFromAdduserConf_data()
{
    QTest::addColumn<QByteArray>("adduserConf");
    QTest::addColumn<QString>("name");
    // Acceptable means that the whole text matches, Intermediate that it could still match once
    // more is typed, and Invalid that no continuation can match.
    QTest::addColumn<QValidator::State>("state");

    const QByteArray dashes = "NAME_REGEX=\"^[a-z][-a-z0-9]*$\"\n";
    // Traced through the pattern: "a" satisfies the first bracket, and "b", "-" and "1" the
    // second, where the leading hyphen stands for itself. "Ab" in the next row already fails at
    // its first character.
    QTest::newRow("quoted: accepted") << dashes << QStringLiteral("ab-1") << QValidator::Acceptable;
    QTest::newRow("quoted: refused") << dashes << QStringLiteral("Ab") << QValidator::Invalid;

    // A digits-only pattern shows which pattern was in force: it accepts "123" and refuses "abc",
    // while the built-in one does the reverse. Most rows below rely on this contrast.
    const QByteArray digits = "NAME_REGEX=\"^[0-9]+$\"\n";
    QTest::newRow("digits pattern") << digits << QStringLiteral("123") << QValidator::Acceptable;
    QTest::newRow("digits pattern, letters") << digits << QStringLiteral("abc") << QValidator::Invalid;
    // The value ends at its closing quote; the trailing comment neither becomes part of it nor
    // spoils the line.
    QTest::newRow("comment after the value") << QByteArray("NAME_REGEX=\"^[0-9]+$\" # digits only\n") << QStringLiteral("123") << QValidator::Acceptable;
    QTest::newRow("last line without newline") << QByteArray("# digits\nNAME_REGEX=\"^[0-9]+$\"") << QStringLiteral("123") << QValidator::Acceptable;

    // Taken verbatim: adduser reads "\$" as a literal dollar sign, and so
    // does the regular expression.
    const QByteArray dollar = "NAME_REGEX=\"^[a-z]+\\$$\"\n";
    // After C++ unescaping the file holds \$$, a literal dollar followed by the end anchor. So
    // "abc$" matches, "abc" still lacks its dollar, and in "abc$$" a character follows where the
    // text should end.
    QTest::newRow("backslash dollar: with the dollar") << dollar << QStringLiteral("abc$") << QValidator::Acceptable;
    QTest::newRow("backslash dollar: still to come") << dollar << QStringLiteral("abc") << QValidator::Intermediate;
    QTest::newRow("backslash dollar: two dollars") << dollar << QStringLiteral("abc$$") << QValidator::Invalid;

    // Without quotes the line is not taken as a setting, so the verdicts are the reverse of those
    // for the quoted digits pattern.
    const QByteArray unquoted = "NAME_REGEX=^[0-9]+$\n";
    QTest::newRow("unquoted: built-in pattern") << unquoted << QStringLiteral("abc") << QValidator::Acceptable;
    QTest::newRow("unquoted: not the value") << unquoted << QStringLiteral("123") << QValidator::Invalid;
    // Refusing "123" shows that the line was ignored. The key has to start the line: neither a
    // hash nor blanks may come before it.
    QTest::newRow("commented") << QByteArray("#NAME_REGEX=\"^[0-9]+$\"\n") << QStringLiteral("123") << QValidator::Invalid;
    QTest::newRow("indented") << QByteArray("  NAME_REGEX=\"^[0-9]+$\"\n") << QStringLiteral("123") << QValidator::Invalid;
    QTest::newRow("empty value: built-in pattern") << QByteArray("NAME_REGEX=\"\"\n") << QStringLiteral("abc") << QValidator::Acceptable;
    // This row tells the two cases apart: an empty pattern would accept an empty name, while the
    // built-in one still waits for a first letter.
    QTest::newRow("empty value: empty name") << QByteArray("NAME_REGEX=\"\"\n") << QString() << QValidator::Intermediate;

    const QByteArray twoLines = "NAME_REGEX=\"^[0-9]+$\"\nNAME_REGEX=\"^[A-Z]+$\"\n";
    // "ABC" fits only the second pattern and "123" only the first, so the two rows together show
    // that the last value replaces the earlier one instead of being added to it.
    QTest::newRow("later line wins") << twoLines << QStringLiteral("ABC") << QValidator::Acceptable;
    QTest::newRow("earlier line replaced") << twoLines << QStringLiteral("123") << QValidator::Invalid;
    // Well formed, so it replaces the earlier value, and empty means built-in.
    QTest::newRow("later empty value") << QByteArray("NAME_REGEX=\"^[0-9]+$\"\nNAME_REGEX=\"\"\n") << QStringLiteral("abc") << QValidator::Acceptable;

    const QByteArray broken = testData(QStringLiteral("utils/adduser-broken.conf"));
    // Accepting "123" while refusing "abc" also rules out a fallback to the built-in pattern,
    // which would give the opposite verdicts.
    QTest::newRow("broken lines keep the earlier value") << broken << QStringLiteral("123") << QValidator::Acceptable;
    QTest::newRow("broken lines are not taken") << broken << QStringLiteral("abc") << QValidator::Invalid;
    // A NUL byte is a character of the line like any other: the third quote
    // after it makes the later line malformed, so the earlier value stays.
    const QByteArray nul = QByteArray("NAME_REGEX=\"^[0-9]+$\"\nNAME_REGEX=\"^[a-z]+$\"") + '\0' + "\"\n";
    // "abc" would fit both the later line's pattern and the built-in one, so Invalid excludes both
    // at once.
    QTest::newRow("NUL byte: later line is malformed") << nul << QStringLiteral("abc") << QValidator::Invalid;
    QTest::newRow("NUL byte: earlier value kept") << nul << QStringLiteral("123") << QValidator::Acceptable;

    // What an administrator gets from the distribution's file, as shipped
    // and with the documented default switched on.
    const QByteArray debian = testData(QStringLiteral("utils/adduser-debian.conf"));
    QByteArray debianEnabled = debian;
    // The newline in the search text limits the change to a hash at the start of a line, so a
    // mention of the setting within a comment stays as it is.
    debianEnabled.replace("\n#NAME_REGEX=", "\nNAME_REGEX=");
    // replace() leaves the array unchanged when nothing matches; without this check the "enabled"
    // rows could silently test the shipped file a second time.
    QVERIFY(debianEnabled != debian);
    // "daemon$" separates the two variants of the file: the built-in pattern refuses the dollar,
    // and the enabled setting accepts one at the end.
    QTest::newRow("Debian as shipped: built-in pattern") << debian << QStringLiteral("daemon$") << QValidator::Invalid;
    QTest::newRow("Debian as shipped: plain name") << debian << QStringLiteral("ab_1") << QValidator::Acceptable;
    QTest::newRow("Debian enabled: trailing dollar") << debianEnabled << QStringLiteral("daemon$") << QValidator::Acceptable;
    QTest::newRow("Debian enabled: two dollars") << debianEnabled << QStringLiteral("daemon$$") << QValidator::Invalid;
    QTest::newRow("Debian enabled: leading underscore") << debianEnabled << QStringLiteral("_ssh") << QValidator::Invalid;
}

void NameValidatorsTest::userNameFromAdduserConf()
{
    QFETCH(QByteArray, adduserConf);
    QFETCH(QString, name);
    QFETCH(QValidator::State, state);

    // The write has to come first, because the pattern is read when validateUserName() creates its
    // validator.
    QVERIFY(SystemFixture::writeAdduserConf(adduserConf));
    QCOMPARE(validateUserName(name), state);
}

void NameValidatorsTest::userNameWithoutReadableAdduserConf()
{
    QVERIFY(SystemFixture::writeAdduserConf("NAME_REGEX=\"^[0-9]+$\"\n"));
    // The digits pattern is in the file before read access is taken away. If it were still used,
    // both verdicts below would be reversed.
    QVERIFY(SystemFixture::setReadable(SystemFixture::AdduserConf, false));
    QCOMPARE(validateUserName(QStringLiteral("abc")), QValidator::Acceptable);
    QCOMPARE(validateUserName(QStringLiteral("123")), QValidator::Invalid);
}

void NameValidatorsTest::userNamePatternReadAtEachCall()
{
    QVERIFY(SystemFixture::writeAdduserConf("NAME_REGEX=\"^[0-9]+$\"\n"));
    // Keeps the pattern that was in the file when it was created; the next write affects only
    // validators created later.
    const QScopedPointer<QValidator> digits(UserUtils::createUserNameValidator(nullptr));
    QVERIFY(SystemFixture::writeAdduserConf("NAME_REGEX=\"^[A-Z]+$\"\n"));
    const QScopedPointer<QValidator> capitals(UserUtils::createUserNameValidator(nullptr));

    // Checked after the second write on purpose: a validator that went back to the file would now
    // refuse "123".
    QCOMPARE(validate(digits.data(), QStringLiteral("123")), QValidator::Acceptable);
    QCOMPARE(validate(capitals.data(), QStringLiteral("123")), QValidator::Invalid);
    QCOMPARE(validate(capitals.data(), QStringLiteral("ABC")), QValidator::Acceptable);
}

void NameValidatorsTest::userNamePatternThatDoesNotCompile()
{
    // Used as it stands, without falling back to the built-in pattern: it
    // accepts nothing.
    QVERIFY(SystemFixture::writeAdduserConf("NAME_REGEX=\"[a-z\"\n"));
    // Qt complains about matching against it; that is Qt's, not ours.
    const WarningCapture capture;
    // "abc" would be accepted by the built-in pattern, and "[a-z" would be accepted if the broken
    // pattern were compared as plain text. Refusing both excludes either fallback.
    QCOMPARE(validateUserName(QStringLiteral("abc")), QValidator::Invalid);
    QCOMPARE(validateUserName(QStringLiteral("[a-z")), QValidator::Invalid);
}

void NameValidatorsTest::builtinUserName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QValidator::State>("state");

    QTest::newRow("letters") << QStringLiteral("alice") << QValidator::Acceptable;
    QTest::newRow("digits, dash, underscore") << QStringLiteral("a-b_c9") << QValidator::Acceptable;
    QTest::newRow("one letter") << QStringLiteral("a") << QValidator::Acceptable;
    // Intermediate rather than Invalid, so that an input field using the validator can be empty
    // before typing starts.
    QTest::newRow("empty: first letter missing") << QString() << QValidator::Intermediate;
    QTest::newRow("capital") << QStringLiteral("Alice") << QValidator::Invalid;
    QTest::newRow("leading digit") << QStringLiteral("1abc") << QValidator::Invalid;
    QTest::newRow("leading underscore") << QStringLiteral("_ssh") << QValidator::Invalid;
    QTest::newRow("trailing dollar") << QStringLiteral("daemon$") << QValidator::Invalid;
    QTest::newRow("dot") << QStringLiteral("a.b") << QValidator::Invalid;
    QTest::newRow("non-ASCII letter") << QStringLiteral("jürgen") << QValidator::Invalid;
}

void NameValidatorsTest::builtinUserName()
{
    QFETCH(QString, name);
    QFETCH(QValidator::State, state);

    // Relies on init() having restored the default adduser.conf, under which the built-in pattern
    // applies.
    QCOMPARE(validateUserName(name), state);
}

void NameValidatorsTest::groupName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QValidator::State>("state");

    QTest::newRow("letters") << QStringLiteral("staff") << QValidator::Acceptable;
    QTest::newRow("digits, dash, underscore") << QStringLiteral("a-b_c9") << QValidator::Acceptable;
    // An underscore may start a group name and, as the next row shows, may even be the whole of
    // it.
    QTest::newRow("leading underscore") << QStringLiteral("_ssh") << QValidator::Acceptable;
    QTest::newRow("underscore alone") << QStringLiteral("_") << QValidator::Acceptable;
    // One dollar is allowed, at the very end and after at least one other character. The three
    // rows below break one part of this each: a second dollar, a dollar inside the name, and a
    // dollar alone.
    QTest::newRow("trailing dollar") << QStringLiteral("daemon$") << QValidator::Acceptable;
    QTest::newRow("two dollars") << QStringLiteral("daemon$$") << QValidator::Invalid;
    QTest::newRow("dollar inside") << QStringLiteral("dae$mon") << QValidator::Invalid;
    QTest::newRow("dollar alone") << QStringLiteral("$") << QValidator::Invalid;
    QTest::newRow("empty") << QString() << QValidator::Intermediate;
    QTest::newRow("capital") << QStringLiteral("Staff") << QValidator::Invalid;
    QTest::newRow("leading digit") << QStringLiteral("1abc") << QValidator::Invalid;
    QTest::newRow("leading dash") << QStringLiteral("-abc") << QValidator::Invalid;
}

void NameValidatorsTest::groupName()
{
    QFETCH(QString, name);
    QFETCH(QValidator::State, state);

    QCOMPARE(validateGroupName(name), state);
}

void NameValidatorsTest::nameLengthCap_data()
{
    QTest::addColumn<QByteArray>("adduserConf");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QValidator::State>("state");

    // Stands for no configured pattern: with the default content the user rows are checked against
    // the built-in one.
    const QByteArray none = SystemFixture::defaultContent(SystemFixture::AdduserConf);
    const QString name32(32, QLatin1Char('a'));
    const QString name33(33, QLatin1Char('a'));
    // The names of 32 and 33 letters lie on either side of the cap: 32 is the longest accepted
    // length and 33 the first refused.
    QTest::newRow("user, 32") << none << false << name32 << QValidator::Acceptable;
    QTest::newRow("user, 33") << none << false << name33 << QValidator::Invalid;
    QTest::newRow("group, 32") << none << true << name32 << QValidator::Acceptable;
    QTest::newRow("group, 33") << none << true << name33 << QValidator::Invalid;
    // The dollar counts towards the cap: 31 letters and a dollar make 32 characters and pass,
    // while 32 letters and a dollar make 33 and do not.
    QTest::newRow("group, 31 and dollar") << none << true << QString(31, QLatin1Char('a')) + QLatin1Char('$') << QValidator::Acceptable;
    QTest::newRow("group, 32 and dollar") << none << true << name32 + QLatin1Char('$') << QValidator::Invalid;
    // The cap holds whatever the configured pattern allows, and while the
    // pattern still waits for more.
    QTest::newRow("user, any pattern, 33") << QByteArray("NAME_REGEX=\".*\"\n") << false << name33 << QValidator::Invalid;
    const QByteArray dollar = "NAME_REGEX=\"^[a-z]+\\$$\"\n";
    // The pattern still waits for its dollar after 32 letters, hence Intermediate, although that
    // dollar would be the 33rd character and thus be refused.
    QTest::newRow("user, typing, 32") << dollar << false << name32 << QValidator::Intermediate;
    QTest::newRow("user, typing, 33") << dollar << false << name33 << QValidator::Invalid;
}

void NameValidatorsTest::nameLengthCap()
{
    QFETCH(QByteArray, adduserConf);
    QFETCH(bool, group);
    QFETCH(QString, name);
    QFETCH(QValidator::State, state);

    // Written for the group rows too, where it is the default content.
    QVERIFY(SystemFixture::writeAdduserConf(adduserConf));
    QCOMPARE(group ? validateGroupName(name) : validateUserName(name), state);
}

void NameValidatorsTest::gecos_data()
{
    QTest::addColumn<QString>("gecos");
    QTest::addColumn<QValidator::State>("state");

    QTest::newRow("empty") << QString() << QValidator::Acceptable;
    QTest::newRow("name") << QStringLiteral("Jane Doe") << QValidator::Acceptable;
    QTest::newRow("five fields") << QStringLiteral("Jane Doe,Room 4,555-1234,555-4321,on call") << QValidator::Acceptable;
    QTest::newRow("six fields") << QStringLiteral("Jane Doe,Room 4,555-1234,555-4321,on call,more") << QValidator::Invalid;
    // Fields are counted by their separators, even when they are empty: four commas make five
    // fields, and the fifth comma in the next row begins a sixth.
    QTest::newRow("five empty fields") << QStringLiteral(",,,,") << QValidator::Acceptable;
    QTest::newRow("six empty fields") << QStringLiteral(",,,,,") << QValidator::Invalid;
    QTest::newRow("non-ASCII") << QStringLiteral("Jürgen Groß,Zimmer 3,☎ 1234") << QValidator::Acceptable;
    // Unlike user and group names, which stop at 32 characters, the text may have any length.
    QTest::newRow("no length limit") << QString(4096, QLatin1Char('x')) << QValidator::Acceptable;
    QTest::newRow("punctuation") << QStringLiteral("O'Brien (ops); #2 \"Bob\" & co. / 100% \\ $x = y") << QValidator::Acceptable;
    // U+00A0 directly follows the control range U+0080 to U+009F but is a printable blank, so a
    // check for control characters must not catch it.
    QTest::newRow("no-break space") << QStringLiteral("Jane\u00a0Doe") << QValidator::Acceptable;

    // These would split or end the passwd line.
    QTest::newRow("colon") << QStringLiteral("Jane:Doe") << QValidator::Invalid;
    // The colon separates the fields of a passwd line, so it is refused after a comma as well as
    // in the first field.
    QTest::newRow("colon in a later field") << QStringLiteral("Jane,Room 4:0") << QValidator::Invalid;
    QTest::newRow("newline") << QStringLiteral("Jane\nDoe") << QValidator::Invalid;
    QTest::newRow("carriage return") << QStringLiteral("Jane\rDoe") << QValidator::Invalid;
    QTest::newRow("tab") << QStringLiteral("Jane\tDoe") << QValidator::Invalid;
    // The NUL stands in the middle, so a check that ended there would see just "Jane" and accept
    // it.
    QTest::newRow("NUL") << QStringLiteral("Jane") + QChar(0) + QStringLiteral("Doe") << QValidator::Invalid;
    QTest::newRow("U+001F") << QStringLiteral("Jane\x1f") << QValidator::Invalid;
    // DEL lies above the printable ASCII characters, so a test for codes below the space, which is
    // enough for U+001F, would miss it.
    QTest::newRow("DEL") << QStringLiteral("Jane\x7f") << QValidator::Invalid;
    // In these regular expressions $ also matches just before a final newline, so anchoring with $
    // alone would let this text through. The match has to reach the real end.
    QTest::newRow("trailing newline") << QStringLiteral("Jane Doe\n") << QValidator::Invalid;
}

void NameValidatorsTest::gecos()
{
    QFETCH(QString, gecos);
    QFETCH(QValidator::State, state);

    QCOMPARE(validateGecos(gecos), state);
}

void NameValidatorsTest::factoriesHandOverOwnership_data()
{
    QTest::addColumn<Factory>("factory");

    // The factories share one signature, so each fits the same function type and the test body
    // needs no case for any of them.
    QTest::newRow("user name") << Factory(&UserUtils::createUserNameValidator);
    QTest::newRow("group name") << Factory(&UserUtils::createGroupNameValidator);
    QTest::newRow("GECOS") << Factory(&UserUtils::createGecosValidator);
}

void NameValidatorsTest::factoriesHandOverOwnership()
{
    QFETCH(Factory, factory);

    // Allocated on the heap because the test deletes it halfway through, to see whether the
    // validator goes with it.
    auto *parent = new QObject;
    // QPointer becomes null when its object is destroyed, which the check after the deletion
    // depends on; a plain pointer would be left dangling.
    const QPointer<QRegularExpressionValidator> owned = factory(parent);
    QVERIFY(owned);
    QCOMPARE(owned->parent(), parent);
    // To Qt they are all plain regular-expression validators.
    QCOMPARE(owned->metaObject(), &QRegularExpressionValidator::staticMetaObject);
    // A QObject deletes its children, so this also destroys the validator if the factory really
    // passed the parent on.
    delete parent;
    QVERIFY(owned.isNull());

    // Without a parent nothing else deletes the validator, so the caller has to, here through the
    // scoped pointer.
    const QScopedPointer<QRegularExpressionValidator> orphan(factory(nullptr));
    QCOMPARE(orphan->parent(), nullptr);
}

// Creates a QCoreApplication only, which is enough because validators are no widgets; the test
// needs no display.
QTEST_GUILESS_MAIN(NameValidatorsTest)

#include "namevalidatorstest.moc"
