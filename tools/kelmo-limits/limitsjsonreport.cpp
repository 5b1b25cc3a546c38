/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "limitsjsonreport.h"

#include "jsonwriter.h"

#include <KelmoUsersQt/sessionlimits.h>

namespace
{
using Json = JsonWriter::Json;

// "FILE:LINE", "init", "default"; null where the value is inherited.
Json sourceOf(const SessionLimits::Source &source)
{
    // Without a default label, a compiler that checks switches over enums can point out a kind
    // that is added later.
    switch (source.kind) {
    case SessionLimits::Source::Line:
        // File and line are joined before name() looks at them, so a file name that is not UTF-8
        // turns the whole "FILE:LINE" into {"bytes": HEX}, with the colon and the number among the
        // bytes.
        return JsonWriter::name(SessionLimits::localBytes(source.file) + ':' + QByteArray::number(source.line));
    case SessionLimits::Source::InitLimit:
    case SessionLimits::Source::ModuleDefault:
        return source.toString().toStdString();
    case SessionLimits::Source::None:
        break;
    }
    return nullptr;
}

// Three outcomes that a reader must tell apart: null for a value the session inherits, the word
// "unlimited", or a number.
Json valueOf(const SessionLimits::Value &value)
{
    switch (value.state) {
    case SessionLimits::Value::Inherited:
        break;
    case SessionLimits::Value::Unlimited:
        return "unlimited";
    case SessionLimits::Value::Limited:
        // Kept unsigned: a limit such as 18446744073709551614 does not fit a signed 64-bit integer
        // and would be printed as negative.
        return std::uint64_t(value.number);
    }
    return nullptr;
}

Json limitsOf(const SessionLimits &limits)
{
    Json items = Json::object();
    const QStringList names = SessionLimits::resourceItems();
    // Every item of the library gets an entry, whether or not a limit is set for it; an inherited
    // one shows null for its value.
    for (const QString &item : names) {
        const SessionLimits::Value soft = limits.soft(item);
        const SessionLimits::Value hard = limits.hard(item);
        // nlohmann makes an object of a braced list when each element is a pair that starts with a
        // string; an element of another form would turn the whole into an array.
        items[item.toStdString()] = Json{
            {"soft", valueOf(soft)},
            {"hard", valueOf(hard)},
            {"softFrom", sourceOf(soft.source)},
            {"hardFrom", sourceOf(hard.source)},
            {"softLowered", limits.isSoftLowered(item)},
        };
    }
    return items;
}

// A setting's value as its type has it (an int, a bool or a path), null when
// inherited.
Json settingValue(const SessionLimits::Setting &setting)
{
    // Goes by the type the variant holds at run time. An empty variant, like any type not listed,
    // reaches the default and gives null.
    switch (setting.value.userType()) {
    case QMetaType::Bool:
        return setting.value.toBool();
    case QMetaType::Int:
        // Signed, unlike the limits above, so a negative setting keeps its sign.
        return std::int64_t(setting.value.toInt());
    case QMetaType::QString:
        return JsonWriter::name(SessionLimits::localBytes(setting.value.toString()));
    default:
        break;
    }
    return nullptr;
}

// "NAME" and "NAMEFrom".
void addSetting(Json &root, const std::string &name, const SessionLimits::Setting &setting)
{
    // The value goes in before its source, and ordered_json keeps that order: "priority" is
    // followed by "priorityFrom".
    root[name] = settingValue(setting);
    root[name + "From"] = sourceOf(setting.source);
}

Json ignoredOf(const SessionLimits &limits)
{
    // Made an array from the start: a default Json is null, and without ignored lines the report
    // would then say null instead of [].
    Json lines = Json::array();
    const QList<SessionLimits::IgnoredLine> ignored = limits.ignoredLines();
    for (const SessionLimits::IgnoredLine &line : ignored) {
        // The file and the line's text are raw bytes and may become {"bytes": HEX}; the reason is
        // a message, so text() makes it a string in every case.
        lines.push_back(Json{
            {"file", JsonWriter::name(SessionLimits::localBytes(line.file))},
            {"line", line.line},
            {"reason", JsonWriter::text(line.reasonText)},
            {"text", JsonWriter::name(SessionLimits::localBytes(line.text))},
        });
    }
    return lines;
}

Json filesReadOf(const SessionLimits &limits)
{
    Json files = Json::array();
    const QStringList read = limits.filesRead();
    for (const QString &file : read) {
        files.push_back(JsonWriter::name(SessionLimits::localBytes(file)));
    }
    return files;
}
}

// Builds the whole tree first and lays it out at the end. The order of the assignments is the
// order of the members in the output, and shape() describes the same members, so a change here
// needs one there.
QByteArray LimitsJsonReport::write(const SessionLimits &limits)
{
    Json root = Json::object();
    // The library keeps a name as its bytes, one character each.
    root["user"] = JsonWriter::name(limits.userName().toLatin1());
    // Widened as unsigned, so that a uid such as 4294967294 does not come out negative.
    root["uid"] = std::uint64_t(limits.uid());
    root["ruleSet"] = ruleSetKey(limits.ruleSet()).toStdString();
    // "limitsSet" is not the same as "allowed": a session refused at a later stage than
    // RefusedBeforeSetting still has its limits set, provided no line stopped the module.
    root["session"] = Json{
        {"allowed", limits.isSessionAllowed()},
        {"reason", JsonWriter::text(limits.refusalReason())},
        {"limitsSet", limits.refusalStage() != SessionLimits::RefusedBeforeSetting && limits.stopLine().kind == SessionLimits::Source::None},
    };
    // Null unless a line stopped the module; where it is not null, "limitsSet" above is false.
    root["stoppedAt"] = sourceOf(limits.stopLine());
    root["limits"] = limitsOf(limits);
    addSetting(root, "priority", limits.priority());
    addSetting(root, "nonewprivs", limits.noNewPrivs());
    addSetting(root, "chroot", limits.chroot());
    const SessionLimits::Setting logins = limits.loginLimit();
    // An object of its own instead of a pair from addSetting(), because the limit is read together
    // with whether logins are counted per user.
    root["logins"] = Json{
        {"limit", settingValue(logins)},
        {"perUser", limits.loginsCountedPerUser()},
        {"from", sourceOf(logins.source)},
    };
    root["ignored"] = ignoredOf(limits);
    // The library's own count, not the length of the array above.
    root["ignoredCount"] = limits.ignoredLineCount();
    root["filesRead"] = filesReadOf(limits);
    return JsonWriter::document(root);
}

QString LimitsJsonReport::ruleSetKey(SessionLimits::RuleSet ruleSet)
{
    // Any rule set other than Debian12 is reported as "debian13", so a new one needs a key here
    // and in shape().
    return ruleSet == SessionLimits::Debian12 ? QStringLiteral("debian12") : QStringLiteral("debian13");
}

QString LimitsJsonReport::shape()
{
    // Written by hand and not derived from write(): nothing notices when the two drift apart. FROM
    // stands for what sourceOf() returns, null included.
    return QStringLiteral(
        "{\"user\": NAME, \"uid\": N, \"ruleSet\": \"debian12\"|\"debian13\",\n"
        " \"session\": {\"allowed\": BOOL, \"reason\": TEXT, \"limitsSet\": BOOL},\n"
        " \"stoppedAt\": \"FILE:LINE\"|null,\n"
        " \"limits\": {ITEM: {\"soft\": N|\"unlimited\"|null, \"hard\": N|\"unlimited\"|null,\n"
        "                   \"softFrom\": FROM, \"hardFrom\": FROM, \"softLowered\": BOOL}, ...},\n"
        " \"priority\": N|null, \"priorityFrom\": FROM,\n"
        " \"nonewprivs\": BOOL|null, \"nonewprivsFrom\": FROM,\n"
        " \"chroot\": PATH|null, \"chrootFrom\": FROM,\n"
        " \"logins\": {\"limit\": N|null, \"perUser\": BOOL, \"from\": FROM},\n"
        " \"ignored\": [{\"file\": FILE, \"line\": N, \"reason\": TEXT, \"text\": LINE}, ...], \"ignoredCount\": N,\n"
        " \"filesRead\": [FILE, ...]}\n"
        "NAME, FILE, PATH and LINE are strings where their bytes are UTF-8, otherwise {\"bytes\": HEX}, the bytes in hexadecimal;\n"
        "FROM holds a FILE in the same way.");
}
