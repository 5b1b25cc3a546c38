/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Arbitrary bytes as /etc/adduser.conf, then the user-name, group-name and
// GECOS validators on arbitrary texts.
//
// Input: adduser.conf, then a "%%" line, then one text to validate per line
// (UTF-8, the newline not included).

#include <KelmoUsersQt/userutils.h>

#include "fuzzsupport.h"
#include "systemfixture.h"

#include <QCoreApplication>
#include <QRegularExpressionValidator>
#include <QScopedPointer>

namespace
{
const int maxNameLength = 32;

// The rules of the built-in patterns in words: a lower-case letter (or, in a
// group name, "_"), then lower-case letters, digits, "_" and "-"; a group
// name may end in one "$".
bool isName(const QString &text, bool group)
{
    const int end = group && text.endsWith(QLatin1Char('$')) ? text.size() - 1 : text.size();
    if (text.size() > maxNameLength || end < 1) {
        return false;
    }
    for (int i = 0; i < end; ++i) {
        const QChar c = text.at(i);
        const bool lower = c >= QLatin1Char('a') && c <= QLatin1Char('z');
        const bool underscore = c == QLatin1Char('_') && (group || i > 0);
        const bool other = i > 0 && (c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')));
        if (!lower && !underscore && !other) {
            return false;
        }
    }
    return true;
}

// What a validator of a built-in pattern says: every start of a name is a
// name, so only the empty text is still to be completed.
QValidator::State expected(const QString &text, bool group)
{
    if (isName(text, group)) {
        return QValidator::Acceptable;
    }
    return text.isEmpty() ? QValidator::Intermediate : QValidator::Invalid;
}

// At most five fields, and nothing that would split a passwd line.
bool isGecos(const QString &text)
{
    if (text.count(QLatin1Char(',')) > 4) {
        return false;
    }
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char(':') || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}

QValidator::State validate(const QValidator &validator, const QString &text, int startPos)
{
    QString input = text;
    int pos = std::min(startPos, int(input.size()));
    const QValidator::State state = validator.validate(input, pos);
    KELMO_FUZZ_CHECK(input == text, text.toUtf8());
    KELMO_FUZZ_CHECK(pos >= 0 && pos <= input.size(), text.toUtf8());
    return state;
}

QByteArray shown(const QString &text, QValidator::State state)
{
    return text.toUtf8() + " -> " + QByteArray::number(int(state));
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
    const QList<FuzzSupport::Section> parts = FuzzSupport::sections(data, size, 2);
    if (!SystemFixture::writeAdduserConf(parts.at(0).content)) {
        FuzzSupport::fail("cannot write the adduser.conf fixture");
    }
    const QScopedPointer<QRegularExpressionValidator> userName(UserUtils::createUserNameValidator(nullptr));
    const QScopedPointer<QRegularExpressionValidator> groupName(UserUtils::createGroupNameValidator(nullptr));
    const QScopedPointer<QRegularExpressionValidator> gecos(UserUtils::createGecosValidator(nullptr));
    KELMO_FUZZ_CHECK(userName && groupName && gecos, "a factory gave no validator");

    // Without any such line, the built-in pattern applies for certain.
    const bool builtinUserName = !parts.at(0).content.contains("NAME_REGEX=");
    const QByteArrayList lines = parts.at(1).content.split('\n');
    for (const QByteArray &line : lines) {
        const QString text = QString::fromUtf8(line);
        for (const int pos : {int(text.size()), 0}) {
            const QValidator::State user = validate(*userName, text, pos);
            KELMO_FUZZ_CHECK(text.size() <= maxNameLength || user == QValidator::Invalid, shown(text, user));
            KELMO_FUZZ_CHECK(!builtinUserName || user == expected(text, false), shown(text, user));

            const QValidator::State group = validate(*groupName, text, pos);
            KELMO_FUZZ_CHECK(group == expected(text, true), shown(text, group));

            const QValidator::State comment = validate(*gecos, text, pos);
            KELMO_FUZZ_CHECK(comment == (isGecos(text) ? QValidator::Acceptable : QValidator::Invalid), shown(text, comment));
        }
    }
    return 0;
}
