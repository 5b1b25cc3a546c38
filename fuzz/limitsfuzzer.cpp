/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Arbitrary bytes as /etc/security/limits.conf and as drop-in files of
// /etc/security/limits.d, through the reader, the lookups and the texts.
//
// Input: the main file, then one "%% NAME" line before each drop-in, NAME
// being its path inside limits.d ("a/b" makes a directory, ".x" a hidden
// file; both are passed over). Bytes from 0x80 up stay in the name as they
// are, valid UTF-8 or not. "%% NAME*" repeats the content, each copy after
// 4000 spaces, to well over the longest line read and over several pieces
// of a read. "%% NAME -> TARGET" makes NAME a symbolic link to TARGET
// inside limits.d instead, dangling unless TARGET names one of the other
// files (as "a~1", the first drop-in's name "a" with its number).

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/limitsparser.h>
#include <KelmoUsersQt/userinfo.h>

#include "fuzzsupport.h"
#include "systemfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include <algorithm>

#include <unistd.h>

namespace
{
// Drop-ins beyond these add nothing the first ones do not.
const int maxDropIns = 8;

// Accounts for every kind of domain to match: root, whom only a line of his
// own limits, ordinary users in several groups (one of them an
// administrator), a system account and nobody.
const QByteArray passwdFixture =
    "root:x:0:0:root:/root:/bin/sh\n"
    "alice:x:1000:100:Alice:/home/alice:/bin/sh\n"
    "bob:x:1001:20:Bob:/home/bob:/bin/sh\n"
    "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
    "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n";
const QByteArray groupFixture =
    "root:x:0:\n"
    "daemon:x:1:\n"
    "dialout:x:20:alice\n"
    "sudo:x:27:bob,alice\n"
    "users:x:100:\n"
    "kelmo-admin:x:4000:bob\n"
    "nogroup:x:65534:\n";

QList<UserInfo> users;
QList<GroupInfo> groups;

// Repeated content fills this much at least: past the longest line that is
// read, and over several reads of 64 KiB.
const int repeatedSize = 160 * 1024;

// A path inside limits.d made of the name's safe characters: SystemFixture
// refuses anything leading out of it, and says so on every run.
QByteArray dropInPath(const QByteArray &name, int index)
{
    QByteArrayList components;
    for (const QByteArray &part : name.split('/')) {
        QByteArray safe;
        for (const char c : part) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
            safe += plain || uchar(c) >= 0x80 ? c : '_';
        }
        // File names have at most 255 bytes.
        safe.truncate(64);
        if (!safe.isEmpty() && safe != "." && safe != ".." && components.size() < 3) {
            components.append(safe);
        }
    }
    if (components.isEmpty()) {
        components.append("dropin");
    }
    // Two drop-ins of one name would be one file, and a file and a directory
    // of one name cannot both be.
    for (int i = 0; i < components.size() - 1; ++i) {
        components[i] += ".d";
    }
    components.last() += '~' + QByteArray::number(index);
    return components.join('/');
}

// A link of limits.d itself, to a path made safe as above but kept as
// written, so that it may name another drop-in or nothing.
bool linkDropIn(const QByteArray &name, const QByteArray &target, int index)
{
    QByteArray safeTarget = dropInPath(target, 0);
    safeTarget.chop(2);
    const QByteArray link = QFile::encodeName(SystemFixture::path(SystemFixture::LimitsDropIns)) + '/' + dropInPath(name, index).replace('/', '_');
    return ::symlink(safeTarget.constData(), link.constData()) == 0;
}

bool writeDropIn(const QByteArray &name, const QByteArray &content, int index)
{
    const int arrow = name.indexOf(" -> ");
    if (arrow >= 0) {
        return linkDropIn(name.left(arrow), name.mid(arrow + 4), index);
    }
    if (name.endsWith('*')) {
        // Spaces before each copy keep the records few, and the lines long:
        // a line feed ends a line that they start, and without any the whole
        // file is one line.
        const QByteArray copy = QByteArray(4000, ' ') + content;
        QByteArray repeated;
        while (repeated.size() < repeatedSize) {
            repeated += copy;
        }
        return SystemFixture::writeLimitsDropIn(dropInPath(name.chopped(1), index), repeated);
    }
    return SystemFixture::writeLimitsDropIn(dropInPath(name, index), content);
}

void checkField(const LimitsParser &parser, const LimitsField &field)
{
    const QByteArray shown = field.domain.toLatin1() + ' ' + field.type.toLatin1() + ' ' + field.item.toLatin1();
    for (const QString *column : {&field.domain, &field.type, &field.item}) {
        KELMO_FUZZ_CHECK(!column->isEmpty() && !column->contains(QLatin1Char(' ')), shown);
    }
    KELMO_FUZZ_CHECK(!field.domain.startsWith(QLatin1Char('#')), shown);
    const bool number = field.value.userType() == QMetaType::Int;
    const bool path = field.value.userType() == QMetaType::QString && field.value.toString().startsWith(QLatin1Char('/'));
    KELMO_FUZZ_CHECK(number || path, shown);
    KELMO_FUZZ_CHECK(field.valueType == LimitsParser::valueType(field.item), shown);
    KELMO_FUZZ_CHECK(!parser.findField(field.domain, field.item).isNull(), shown);

    KELMO_FUZZ_CHECK(!LimitsParser::domainToolTip(field.domain).isEmpty(), shown);
    KELMO_FUZZ_CHECK(!LimitsParser::typeToolTip(field.type).isEmpty(), shown);
    KELMO_FUZZ_CHECK(!LimitsParser::itemToolTip(field.item).isEmpty(), shown);
    LimitsParser::valueToString(field.value, field.item);
}

// A value found must be that of a line for the item; for root, of root's own.
void checkFound(const QList<LimitsField> &fields, const QVariant &value, const QString &item, const QString &rootOnly)
{
    if (value.isNull()) {
        return;
    }
    const bool read = std::any_of(fields.cbegin(), fields.cend(), [&](const LimitsField &field) {
        return field.item == item && field.value == value && (rootOnly.isEmpty() || field.domain == rootOnly);
    });
    KELMO_FUZZ_CHECK(read, item.toLatin1() + " = " + value.toString().toLatin1());
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    FuzzSupport::silenceMessages();
    FuzzSupport::requireFixture();
    if (!SystemFixture::writePasswd(passwdFixture) || !SystemFixture::writeGroup(groupFixture)) {
        FuzzSupport::fail("cannot write the account fixture");
    }
    users = UserInfo::getUsers();
    groups = GroupInfo::getGroups();
    if (users.size() != 5 || groups.size() != 7) {
        FuzzSupport::fail("the account fixture did not read back");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<FuzzSupport::Section> files = FuzzSupport::sections(data, size);
    if (!SystemFixture::writeLimitsConf(files.first().content) || !SystemFixture::clearLimitsDropIns()) {
        FuzzSupport::fail("cannot write the limits fixture");
    }
    for (int i = 1; i < files.size() && i <= maxDropIns; ++i) {
        if (!writeDropIn(files.at(i).name, files.at(i).content, i)) {
            FuzzSupport::fail("cannot write a drop-in of the limits fixture");
        }
    }

    LimitsParser parser;
    QString error = QStringLiteral("untouched");
    // Every file is readable, so every file must be read.
    KELMO_FUZZ_CHECK(parser.readLimitsConf(error), error.toLatin1());
    KELMO_FUZZ_CHECK(error == QLatin1String("untouched"), error.toLatin1());

    const QList<LimitsField> fields = parser.fields();
    const QStringList known = LimitsParser::availableItems();
    QSet<QString> items(known.cbegin(), known.cend());
    // Repeated content gives thousands of equal lines; each lookup of
    // checkField() goes through them all.
    QSet<QString> checked;
    for (const LimitsField &field : fields) {
        const QString key = QStringList{field.domain, field.type, field.item, QString::number(field.value.userType()), field.value.toString()}.join(QChar());
        if (!checked.contains(key)) {
            checked.insert(key);
            checkField(parser, field);
        }
        items.insert(field.item);
    }
    for (const QString &item : std::as_const(items)) {
        for (const UserInfo &user : std::as_const(users)) {
            checkFound(fields, parser.getItem(user, item), item, user.name() == QLatin1String("root") ? user.name() : QString());
        }
        for (const GroupInfo &group : std::as_const(groups)) {
            checkFound(fields, parser.getItem(group, item), item, QString());
        }
    }
    return 0;
}
