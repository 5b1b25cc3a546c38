/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/userutils.h>

#include "groupnamevalidator.h"
#include "passwordtext.h"
#include "usernamevalidator.h"
#include "utils_debug.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStringList>

#include <crypt.h>
#include <dlfcn.h>

namespace
{
const char adduserConfPath[] = "/etc/adduser.conf";
const char nameRegexKey[] = "NAME_REGEX=";
const char builtinUserNamePattern[] = "[a-z][a-z0-9\\_\\-]*";
const char groupNamePattern[] = "[a-z_][a-z0-9_-]*[$]?";
// At most five comma-separated fields. Neither ":" nor control characters
// may appear: a tool storing them would split the passwd line, or start a
// new one, and so forge other fields.
const char gecosPattern[] = "[^,:\\x00-\\x1f\\x7f]*(?:,[^,:\\x00-\\x1f\\x7f]*){0,4}";

const char saltAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz./0123456789";
static_assert(sizeof(saltAlphabet) - 1 == 64, "the salt index has six bits");
const int saltLength = 16;
const char sha512Prefix[] = "$6$";
const char gostPrefix[] = "$gost12512hash$";
const char gostLibrary[] = "libgost.so.2";

using GostCryptFunction = char *(*)(const char *key, const char *setting);

// The value of the last well-formed line NAME_REGEX="..." in
// /etc/adduser.conf, verbatim, or an empty string.
QString configuredUserNamePattern()
{
    QFile file(QString::fromLatin1(adduserConfPath));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QString();
    }
    QString pattern;
    // A line read always holds at least its newline: empty means the end,
    // or a read error, which would never reach the end.
    for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
        // Every byte of the line, NUL included: fromLatin1(QByteArray) would
        // stop at a NUL, and what follows it could make the line malformed.
        const QString text = QString::fromLatin1(line.constData(), line.size());
        if (!text.startsWith(QLatin1String(nameRegexKey))) {
            continue;
        }
        const QStringList assignment = text.split(QLatin1Char('='));
        if (assignment.size() != 2) {
            continue;
        }
        const QStringList quoted = assignment.at(1).split(QLatin1Char('"'));
        if (quoted.size() != 3) {
            continue;
        }
        pattern = quoted.at(1);
    }
    return pattern;
}

GostCryptFunction loadGostCrypt()
{
    void *library = dlopen(gostLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        qCWarning(KELMOUSERSQT_UTILS, "UserUtils: unable to load libgost.so.2: %s", dlerror());
        return nullptr;
    }
    auto function = reinterpret_cast<GostCryptFunction>(dlsym(library, "gost_crypt"));
    if (!function) {
        qCWarning(KELMOUSERSQT_UTILS, "UserUtils: unable to load libgost.so.2: %s", dlerror());
        dlclose(library);
    }
    // Kept loaded to the end of the process, as a linked library would be.
    return function;
}

// libgost.so.2 is optional: machines without it still hash SHA-512.
GostCryptFunction gostCrypt()
{
    static const GostCryptFunction function = loadGostCrypt();
    return function;
}

QString hashResult(const char *result)
{
    // libxcrypt fails with a token starting with "*", which no hash string
    // does, rather than with null; stored as a hash, it would lock the
    // account while the tool believed the password set.
    if (!result || result[0] == '*') {
        return QString();
    }
    return QString::fromUtf8(result);
}
}

QRegularExpressionValidator *UserUtils::createUserNameValidator(QObject *parent)
{
    QString pattern = configuredUserNamePattern();
    if (pattern.isEmpty()) {
        pattern = QString::fromLatin1(builtinUserNamePattern);
    }
    return new UserNameValidator(QRegularExpression(pattern), parent);
}

QRegularExpressionValidator *UserUtils::createGroupNameValidator(QObject *parent)
{
    static const QRegularExpression expression(QString::fromLatin1(groupNamePattern));
    return new GroupNameValidator(expression, parent);
}

QRegularExpressionValidator *UserUtils::createGecosValidator(QObject *parent)
{
    static const QRegularExpression expression(QString::fromLatin1(gecosPattern));
    return new QRegularExpressionValidator(expression, parent);
}

char UserUtils::saltCharacter()
{
    // The top six bits of a 32-bit draw: all 64 characters equally likely.
    const quint32 value = QRandomGenerator::system()->generate();
    return saltAlphabet[value >> 26];
}

QString UserUtils::saltPassword(const QString &password, bool gost)
{
    if (!PasswordText::isHashable(password)) {
        return QString();
    }
    QString setting = QLatin1String(gost ? gostPrefix : sha512Prefix);
    for (int i = 0; i < saltLength; ++i) {
        setting += QLatin1Char(saltCharacter());
    }
    setting += QLatin1Char('$');

    const QByteArray settingBytes = setting.toUtf8();
    const QByteArray key = password.toUtf8();
    if (!gost) {
        return hashResult(crypt(key.constData(), settingBytes.constData()));
    }
    const GostCryptFunction function = gostCrypt();
    return function ? hashResult(function(key.constData(), settingBytes.constData())) : QString();
}
