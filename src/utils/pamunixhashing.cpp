/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "pamunixhashing.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <iterator>

namespace
{
// pam_unix's options in the order of its table: an argument is the first
// of them that it starts with, so "nis" takes "nisplus", and "md5" takes
// "md5crypt". Debian 12 and 13 have the same table.
const char *const options[] = {
    "audit",   "use_first_pass", "try_first_pass", "authtok_type=", "use_authtok",   "shadow",        "md5",         "nullok",  "debug",         "nodelay",
    "nis",     "bigcrypt",       "likeauth",       "remember=",     "noreap",        "broken_shadow", "sha256",      "sha512",  "rounds=",       "blowfish",
    "minlen=", "quiet",          "no_pass_expiry", "des",           "gost_yescrypt", "yescrypt",      "nullresetok", "obscure", "nullok_secure",
};

// The options that choose a method, in the same order.
const char *const methodOptions[] = {"md5", "bigcrypt", "sha256", "sha512", "blowfish", "des", "gost_yescrypt", "yescrypt"};

// An array rather than a pointer, so that sizeof gives its length. The text must equal the entry
// in options, since takeArgument() compares it with what optionOf() returns.
const char roundsOption[] = "rounds=";

bool isMethodOption(const QByteArray &option)
{
    return std::find(std::begin(methodOptions), std::end(methodOptions), option) != std::end(methodOptions);
}

// Matches by prefix, so the result is the table's spelling and not the argument's: "sha512x" gives
// "sha512". An argument that starts with no entry gives an empty array, which takeArgument() then
// ignores.
QByteArray optionOf(const QByteArray &argument)
{
    for (const char *option : options) {
        if (argument.startsWith(option)) {
            return option;
        }
    }
    return QByteArray();
}

bool isSha(const QByteArray &option)
{
    return option == "sha256" || option == "sha512";
}

bool isYescrypt(const QByteArray &option)
{
    return option == "yescrypt" || option == "gost_yescrypt";
}

// Debian 12's module: strtol() into an int, whatever follows the digits.
int looseNumber(const QByteArray &text)
{
    // Without leading digits the result is 0; "5000x" gives 5000.
    return int(std::strtol(text.constData(), nullptr, 10));
}

// Debian 13's module: a whole number from 0 to INT_MAX, or a failure that
// leaves 0 behind.
bool strictNumber(const QByteArray &text, int *value)
{
    char *end = nullptr;
    const long number = std::strtol(text.constData(), &end, 10);
    // The end pointer tells a real 0 from text without digits, and refuses anything after the
    // number: "5000 " with a trailing blank fails, while looseNumber() takes it as 5000.
    if (number < 0 || number > INT_MAX || end == text.constData() || *end != '\0') {
        *value = 0;
        return false;
    }
    *value = int(number);
    return true;
}

// Works out method and rounds in one pass over login.defs and the arguments. The state is never
// reset, so each choice needs a new object.
class Chooser
{
public:
    Chooser(const QString &loginDefsPath, SessionLimits::RuleSet rules)
        : m_loginDefsPath(loginDefsPath)
        , m_debian12(rules == SessionLimits::Debian12)
    {
    }

    PamUnixHashing::Choice choose(const QList<QByteArray> &arguments)
    {
        presetFromLoginDefs();
        for (const QByteArray &argument : arguments) {
            takeArgument(argument);
        }
        // Runs after the arguments because the key to read depends on the method they settled on,
        // and a valid "rounds=" among them takes precedence over the file.
        if (!m_debian12 && !m_roundsSet) {
            costFromLoginDefs();
        }
        // The default of 5 lies within both ranges of boundRounds(), which leaves it as it is.
        if (!m_roundsSet && (m_choice.option == "blowfish" || isYescrypt(m_choice.option))) {
            m_choice.rounds = 5;
            m_roundsSet = true;
        }
        if (m_roundsSet) {
            boundRounds();
        }
        // Tested again because boundRounds() may have withdrawn the SHA rounds; 0 then stands for
        // no rounds chosen.
        if (!m_roundsSet) {
            m_choice.rounds = 0;
        }
        return m_choice;
    }

private:
    QByteArray loginDefs(const char *key, bool *found) const
    {
        return PamUnixHashing::loginDefsValue(m_loginDefsPath, key, found);
    }

    void presetFromLoginDefs()
    {
        bool found = false;
        const QByteArray method = loginDefs("ENCRYPT_METHOD", &found).toLower();
        if (!found) {
            return;
        }
        // The value is in lower case by now, so "SHA512" selects "sha512". A value that matches
        // nothing leaves the initial "des".
        for (const char *option : methodOptions) {
            if (method.startsWith(option)) {
                m_choice.option = option;
                break;
            }
        }
        // Debian 12's module reads the rounds of SHA here, before the
        // arguments, whatever method they go on to choose.
        if (m_debian12 && isSha(m_choice.option)) {
            const QByteArray rounds = loginDefs("SHA_CRYPT_MAX_ROUNDS", &found);
            if (found) {
                m_choice.rounds = looseNumber(rounds);
                // This holds even if an argument then changes the method: with 5000 here and a
                // "yescrypt" argument, boundRounds() finds 5000 outside 3 to 11 and makes it 5.
                m_roundsSet = true;
            }
        }
    }

    void takeArgument(const QByteArray &argument)
    {
        const QByteArray option = optionOf(argument);
        if (option == roundsOption) {
            // sizeof counts the terminating NUL, hence the 1 taken off: "rounds=5000" leaves
            // "5000".
            const QByteArray value = argument.mid(int(sizeof(roundsOption)) - 1);
            if (m_debian12) {
                m_choice.rounds = looseNumber(value);
            } else if (!strictNumber(value, &m_choice.rounds)) {
                // The failed number has already put 0 in rounds, but the flag keeps its earlier
                // state. After a valid "rounds=8", a bad one leaves 0 as set, which becomes 3 for
                // yescrypt; a bad one alone leaves the choice to login.defs or the default.
                return;
            }
            m_roundsSet = true;
        } else if (isMethodOption(option)) {
            // Later arguments overwrite earlier ones, so the last method named wins.
            m_choice.option = option;
        }
    }

    void costFromLoginDefs()
    {
        // Other methods, gost_yescrypt and blowfish among them, have no key here; those two get
        // the default in choose().
        const char *key = m_choice.option == "yescrypt" ? "YESCRYPT_COST_FACTOR" : isSha(m_choice.option) ? "SHA_CRYPT_MAX_ROUNDS" : nullptr;
        bool found = false;
        const QByteArray value = key ? loginDefs(key, &found) : QByteArray();
        if (found && strictNumber(value, &m_choice.rounds)) {
            m_roundsSet = true;
        }
    }

    void boundRounds()
    {
        int &rounds = m_choice.rounds;
        if (isYescrypt(m_choice.option)) {
            // Out of range, Debian 12 falls back to 5 where Debian 13 takes the nearest bound: 20
            // becomes 5 or 11, and 2 becomes 5 or 3.
            rounds = m_debian12 ? (rounds < 3 || rounds > 11 ? 5 : rounds) : qBound(3, rounds, 11);
        } else if (m_choice.option == "blowfish") {
            rounds = m_debian12 ? (rounds < 4 || rounds > 31 ? 5 : rounds) : qBound(4, rounds, 31);
        } else if (isSha(m_choice.option)) {
            // Too small a number counts as none at all and is not raised to 1000: 500 ends as 0
            // with the flag cleared, while 10000000 is lowered to 9999999.
            if (rounds < 1000 || rounds == INT_MAX) {
                rounds = 0;
                m_roundsSet = false;
            } else if (rounds >= 10000000) {
                rounds = 9999999;
            }
        }
    }

    QString m_loginDefsPath;
    bool m_debian12;
    // Without any option, the module hashes with DES.
    PamUnixHashing::Choice m_choice{"des", 0};
    // Kept apart from the number, since a 0 that was given is bounded like any other value, while
    // an unset one gets the default.
    bool m_roundsSet = false;
};
}

PamUnixHashing::Choice PamUnixHashing::choose(const QList<QByteArray> &arguments, const QString &loginDefsPath, SessionLimits::RuleSet rules)
{
    return Chooser(loginDefsPath, rules).choose(arguments);
}

// The first line with the key wins, whatever its case. A key without a value is found with an
// empty result, so callers must look at found and not at the returned text.
QByteArray PamUnixHashing::loginDefsValue(const QString &path, const QByteArray &key, bool *found)
{
    *found = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable file looks the same to the caller as a missing key.
        return QByteArray();
    }
    const QByteArray wanted = key.toLower();
    for (QByteArray line : file.readAll().split('\n')) {
        // The C string functions of the module stop at a NUL.
        const int nul = line.indexOf('\0');
        if (nul >= 0) {
            line.truncate(nul);
        }
        const int comment = line.indexOf('#');
        if (comment >= 0) {
            line.truncate(comment);
        }
        int start = 0;
        while (start < line.size() && std::isspace(static_cast<unsigned char>(line.at(start)))) {
            ++start;
        }
        if (start == line.size()) {
            continue;
        }
        int end = start;
        while (end < line.size() && line.at(end) != ' ' && line.at(end) != '\t' && line.at(end) != '=') {
            ++end;
        }
        if (line.mid(start, end - start).toLower() != wanted) {
            continue;
        }
        // Steps over the separator that ended the key, unless the line ended there; the loop then
        // takes further blanks and "=", so "KEY = 5" and "KEY=5" both give "5".
        int value = end < line.size() ? end + 1 : end;
        while (value < line.size() && (std::isspace(static_cast<unsigned char>(line.at(value))) || line.at(value) == '=')) {
            ++value;
        }
        *found = true;
        // Trailing blanks stay in the value, and strictNumber() refuses a number followed by them.
        return line.mid(value);
    }
    return QByteArray();
}
