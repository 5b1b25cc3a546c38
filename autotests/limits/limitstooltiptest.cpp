/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/limitsparser.h>

#include <QTest>

// Checks the texts LimitsParser gives for the domain and the type of a limits entry by comparing
// two static calls with complete expected strings. Each check is a Qt Test pair: the function
// ending in _data fills a table of named rows, and the slot of the same name without that ending
// runs once per row and fetches the columns by name. No parser object and no file take part, so
// the rows depend neither on each other nor on their order. The expected strings are the English
// source texts, so the run needs a language in which they are not translated.
class LimitsToolTipTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void domainToolTip_data();
    void domainToolTip();
    void typeToolTip_data();
    void typeToolTip();
};

void LimitsToolTipTest::domainToolTip_data()
{
    // The column names have to match the variable names given to QFETCH in domainToolTip(), which
    // finds them by name at run time.
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("toolTip");

    // The QString parameters make each row stream exactly the types the columns declare; Qt Test
    // matches values to columns by position.
    const auto row = [](const char *name, const QString &domain, const QString &toolTip) {
        QTest::newRow(name) << domain << toolTip;
    };
    row("wildcard", QStringLiteral("*"), QStringLiteral("All users"));
    row("user", QStringLiteral("ftp"), QStringLiteral("User name: \"ftp\""));
    row("group", QStringLiteral("@student"), QStringLiteral("Group name: \"student\""));

    // The place of the colon picks the text: digits on both sides are a range, digits before it a
    // minimum, digits only after it one exact ID. A leading @ turns the UID texts into GID ones.
    row("UID range", QStringLiteral("1000:2000"), QStringLiteral("User UID range from 1000 to 2000"));
    row("UID minimum", QStringLiteral("1000:"), QStringLiteral("Users with UID greater than or equal to 1000"));
    row("exact UID", QStringLiteral(":1000"), QStringLiteral("User with UID equal to 1000"));
    row("GID range", QStringLiteral("@100:200"), QStringLiteral("Group GID range from 100 to 200"));
    row("GID minimum", QStringLiteral("@100:"), QStringLiteral("Groups with GID greater than or equal to 100"));
    row("exact GID", QStringLiteral("@:100"), QStringLiteral("Group with GID equal to 100"));

    // The numbers are shown as written, and only the start is looked at.
    row("leading zero", QStringLiteral("0100:"), QStringLiteral("Users with UID greater than or equal to 0100"));
    // The second number ends at the first character that is no digit: 2000abc yields 2000, and in
    // the next row 200:300 yields 200.
    row("UID range and more", QStringLiteral("1000:2000abc"), QStringLiteral("User UID range from 1000 to 2000"));
    row("GID range and more", QStringLiteral("@100:200:300"), QStringLiteral("Group GID range from 100 to 200"));
    // This is more than 4294967295, the largest 32-bit unsigned number, so passing the text
    // through such an integer would change what is shown.
    row("number too large for an ID", QStringLiteral(":99999999999"), QStringLiteral("User with UID equal to 99999999999"));
    row("backwards range", QStringLiteral("2000:1000"), QStringLiteral("User UID range from 2000 to 1000"));

    // No numbers at all: a name after all.
    row("lone colon", QStringLiteral(":"), QStringLiteral("User name: \":\""));
    row("lone colon and more", QStringLiteral(":x"), QStringLiteral("User name: \":x\""));
    row("group of a lone colon", QStringLiteral("@:"), QStringLiteral("Group name: \":\""));
    row("lone at sign", QStringLiteral("@"), QStringLiteral("Group name: \"\""));
    row("digits without colon", QStringLiteral("1000"), QStringLiteral("User name: \"1000\""));
    row("group digits without colon", QStringLiteral("@1000"), QStringLiteral("Group name: \"1000\""));
    // 1000:2000 stands inside this text, but the match has to begin at the first character, so the
    // u makes all of it a name.
    row("digits after letters", QStringLiteral("u1000:2000"), QStringLiteral("User name: \"u1000:2000\""));
    row("space before digits", QStringLiteral(" 1000:"), QStringLiteral("User name: \" 1000:\""));
    // Unicode counts these as digits too; a pattern that accepted them would turn this row into a
    // UID minimum.
    row("other digits", QStringLiteral("١٠٠٠:"), QStringLiteral("User name: \"١٠٠٠:\""));

    row("login group", QStringLiteral("%admins"), QStringLiteral("User name: \"%admins\""));
    row("empty", QString(), QStringLiteral("User name: \"\""));
    row("wildcard and more", QStringLiteral("**"), QStringLiteral("User name: \"**\""));
    row("group named like a wildcard", QStringLiteral("@*"), QStringLiteral("Group name: \"*\""));
    // Names are put in as they are, not read as placeholders or markup.
    row("placeholder in a name", QStringLiteral("%1"), QStringLiteral("User name: \"%1\""));
    row("placeholder in a group", QStringLiteral("@%2"), QStringLiteral("Group name: \"%2\""));
    row("markup in a name", QStringLiteral("<b>&amp;"), QStringLiteral("User name: \"<b>&amp;\""));
}

void LimitsToolTipTest::domainToolTip()
{
    QFETCH(QString, domain);
    QFETCH(QString, toolTip);
    QCOMPARE(LimitsParser::domainToolTip(domain), toolTip);
}

void LimitsToolTipTest::typeToolTip_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("soft") << QStringLiteral("soft")
                          << QStringLiteral("This is the soft resource limit.<br>This type of limits is used by default and can be changed by the user.");
    QTest::newRow("hard") << QStringLiteral("hard")
                          << QStringLiteral("This is the hard resource limit.<br>The user cannot raise his requirement of system resource above this value.");
    QTest::newRow("both") << QStringLiteral("-")
                          << QStringLiteral(
                                 "Enforcing both soft and hard resource limits together.<br>This means, that this limit is used by default and cannot be "
                                 "changed upward by user.");
    // From here on the texts are no known types and come back unchanged. The comparison is exact,
    // so a capital letter or a trailing space is enough to miss.
    QTest::newRow("capital") << QStringLiteral("Soft") << QStringLiteral("Soft");
    QTest::newRow("other") << QStringLiteral("maybe") << QStringLiteral("maybe");
    QTest::newRow("with space") << QStringLiteral("hard ") << QStringLiteral("hard ");
    QTest::newRow("empty") << QString() << QString();
}

void LimitsToolTipTest::typeToolTip()
{
    QFETCH(QString, type);
    QFETCH(QString, toolTip);
    QCOMPARE(LimitsParser::typeToolTip(type), toolTip);
}

QTEST_GUILESS_MAIN(LimitsToolTipTest)

#include "limitstooltiptest.moc"
