/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Whether glibc asks "/etc/group" first for group lookups, read off
// nsswitch.conf as glibc reads it: the enumeration of accounts only answers
// from its own reading of the group file when it is.

#include "records/nameserviceswitch.h"

#include <QTest>

class NameServiceSwitchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupsFromFilesFirst_data();
    void groupsFromFilesFirst();
};

void NameServiceSwitchTest::groupsFromFilesFirst_data()
{
    QTest::addColumn<QByteArray>("configuration");
    QTest::addColumn<bool>("filesFirst");

    QTest::newRow("files alone") << QByteArray("passwd: files\ngroup: files\n") << true;
    QTest::newRow("files, then systemd") << QByteArray("group:          files systemd\n") << true;
    QTest::newRow("Debian's stock file") << QByteArray(
        "# /etc/nsswitch.conf\n"
        "#\n"
        "# Example configuration of GNU Name Service Switch functionality.\n"
        "\n"
        "passwd:         files systemd\n"
        "group:          files systemd\n"
        "shadow:         files systemd\n"
        "gshadow:        files systemd\n"
        "\n"
        "hosts:          files mdns4_minimal [NOTFOUND=return] dns myhostname\n"
        "networks:       files\n") << true;
    QTest::newRow("no space after the colon") << QByteArray("group:files\n") << true;
    QTest::newRow("no colon at all") << QByteArray("group files\n") << true;
    QTest::newRow("indented, colons and tabs") << QByteArray("\t group\t::\tfiles\tsystemd\n") << true;
    QTest::newRow("trailing text after files") << QByteArray("group: files # the local files\n") << true;
    QTest::newRow("CRLF line ends") << QByteArray("group: files\r\n") << true;
    QTest::newRow("actions of a later source") << QByteArray("group: files systemd [UNAVAIL=return] ldap\n") << true;

    QTest::newRow("systemd, then files") << QByteArray("group: systemd files\n") << false;
    QTest::newRow("files with a merge action") << QByteArray("group: files [SUCCESS=merge] systemd\n") << false;
    QTest::newRow("files with an action, no space") << QByteArray("group: files[NOTFOUND=return] systemd\n") << false;
    // The same as the default, but still an action of its own.
    QTest::newRow("files with its default action spelt out") << QByteArray("group: files [SUCCESS=return]\n") << false;
    QTest::newRow("compat") << QByteArray("group: compat\n") << false;
    QTest::newRow("no group line") << QByteArray("passwd: files\nhosts: files dns\n") << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("group line without sources") << QByteArray("group:\n") << false;
    QTest::newRow("commented out") << QByteArray("#group: files\n") << false;
    QTest::newRow("database names are case-sensitive") << QByteArray("Group: files\n") << false;
    QTest::newRow("source names are case-sensitive") << QByteArray("group: Files\n") << false;
    QTest::newRow("comment where the first source stands") << QByteArray("group: #files\n") << false;

    // The last line of a database is the one glibc keeps.
    QTest::newRow("files, then a later line for systemd") << QByteArray("group: files\ngroup: systemd\n") << false;
    QTest::newRow("systemd, then a later line for files") << QByteArray("group: systemd\ngroup: files\n") << true;
    QTest::newRow("a later line without sources") << QByteArray("group: files\ngroup:\n") << false;
    // With its newline, a bare name is a line without sources.
    QTest::newRow("a later bare name with its newline") << QByteArray("group: files\ngroup\n") << false;

    // glibc stops at the end of the file before it parses a last line
    // without its newline: that line says nothing, whatever it says.
    QTest::newRow("the only line, without its newline") << QByteArray("group: files") << false;
    QTest::newRow("files first, then a last line for systemd without its newline") << QByteArray("group: files\ngroup: systemd") << true;
    QTest::newRow("systemd first, then a last line for files without its newline") << QByteArray("group: somesource files\ngroup: files") << false;
    QTest::newRow("a later line without sources, without its newline") << QByteArray("group: files\ngroup:") << true;
    QTest::newRow("a later bare name at the end of the file") << QByteArray("group: files\ngroup") << true;
    QTest::newRow("a last line that does not parse, without its newline") << QByteArray("group: files\nhosts: dns [NOTFOND=return]") << true;
    QTest::newRow("a last line of spaces after the newline") << QByteArray("group: files\n \t ") << true;
    // A NUL ends the string that glibc parses, but not the line.
    QTest::newRow("a NUL at the end of the last line, without its newline") << QByteArrayLiteral("group: files\ngroup: systemd\0") << true;
    QTest::newRow("a NUL ends the line") << QByteArrayLiteral("group: sss\0 files\ngroup: files\0 [SUCCESS=merge]\n") << true;

    // glibc refuses the whole file when a list of actions does not parse.
    QTest::newRow("unknown status elsewhere") << QByteArray("hosts: dns [NOTFOND=return] files\ngroup: files\n") << false;
    QTest::newRow("unknown action") << QByteArray("group: files systemd [SUCCESS=stop]\n") << false;
    QTest::newRow("unclosed list") << QByteArray("group: files systemd [NOTFOUND=return\n") << false;
    QTest::newRow("status without action") << QByteArray("passwd: files [NOTFOUND]\ngroup: files\n") << false;
    QTest::newRow("negated status, lower case") << QByteArray("hosts: dns [!unavail=return] files\ngroup: files\n") << true;
}

void NameServiceSwitchTest::groupsFromFilesFirst()
{
    QFETCH(QByteArray, configuration);
    QFETCH(bool, filesFirst);

    QCOMPARE(NameServiceSwitch::groupsFromFilesFirst(configuration), filesFirst);
}

QTEST_GUILESS_MAIN(NameServiceSwitchTest)

#include "nameserviceswitchtest.moc"
