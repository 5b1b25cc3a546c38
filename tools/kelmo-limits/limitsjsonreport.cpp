/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "limitsjsonreport.h"

#include "accountname.h"
#include "jsonwriter.h"

#include <KelmoUsersQt/sessionlimits.h>

namespace
{
// An empty source (the value is inherited) is null.
void writeSource(JsonWriter &json, const SessionLimits::Source &source)
{
    const QString text = source.toString();
    if (text.isEmpty()) {
        json.null();
    } else {
        json.string(text);
    }
}

void writeValue(JsonWriter &json, const SessionLimits::Value &value)
{
    switch (value.state) {
    case SessionLimits::Value::Inherited:
        json.null();
        return;
    case SessionLimits::Value::Unlimited:
        json.string(QStringLiteral("unlimited"));
        return;
    case SessionLimits::Value::Limited:
        json.number(value.number);
        return;
    }
}

void writeLimits(JsonWriter &json, const SessionLimits &limits)
{
    json.key(QStringLiteral("limits"));
    json.beginObject();
    const QStringList items = SessionLimits::resourceItems();
    for (const QString &item : items) {
        const SessionLimits::Value soft = limits.soft(item);
        const SessionLimits::Value hard = limits.hard(item);
        json.key(item);
        json.beginObject(JsonWriter::OneLine);
        json.key(QStringLiteral("soft"));
        writeValue(json, soft);
        json.key(QStringLiteral("hard"));
        writeValue(json, hard);
        json.key(QStringLiteral("softFrom"));
        writeSource(json, soft.source);
        json.key(QStringLiteral("hardFrom"));
        writeSource(json, hard.source);
        json.key(QStringLiteral("softLowered"));
        json.boolean(limits.isSoftLowered(item));
        json.endObject();
    }
    json.endObject();
}

// A setting's value as its type has it (an int, a bool or a path), null when
// inherited.
void writeSettingValue(JsonWriter &json, const SessionLimits::Setting &setting)
{
    switch (setting.value.userType()) {
    case QMetaType::Bool:
        json.boolean(setting.value.toBool());
        return;
    case QMetaType::Int:
        json.number(qint64(setting.value.toInt()));
        return;
    case QMetaType::QString:
        json.string(setting.value.toString());
        return;
    default:
        json.null();
        return;
    }
}

// "NAME" and "NAMEFrom".
void writeSetting(JsonWriter &json, const QString &name, const SessionLimits::Setting &setting)
{
    json.key(name);
    writeSettingValue(json, setting);
    json.key(name + QStringLiteral("From"));
    writeSource(json, setting.source);
}

void writeSettings(JsonWriter &json, const SessionLimits &limits)
{
    writeSetting(json, QStringLiteral("priority"), limits.priority());
    writeSetting(json, QStringLiteral("nonewprivs"), limits.noNewPrivs());
    writeSetting(json, QStringLiteral("chroot"), limits.chroot());

    const SessionLimits::Setting logins = limits.loginLimit();
    json.key(QStringLiteral("logins"));
    json.beginObject(JsonWriter::OneLine);
    json.key(QStringLiteral("limit"));
    writeSettingValue(json, logins);
    json.key(QStringLiteral("perUser"));
    json.boolean(limits.loginsCountedPerUser());
    json.key(QStringLiteral("from"));
    writeSource(json, logins.source);
    json.endObject();
}

void writeSession(JsonWriter &json, const SessionLimits &limits)
{
    json.key(QStringLiteral("session"));
    json.beginObject(JsonWriter::OneLine);
    json.key(QStringLiteral("allowed"));
    json.boolean(limits.isSessionAllowed());
    json.key(QStringLiteral("reason"));
    json.string(limits.refusalReason());
    json.key(QStringLiteral("limitsSet"));
    json.boolean(limits.refusalStage() != SessionLimits::RefusedBeforeSetting && limits.stopLine().kind == SessionLimits::Source::None);
    json.endObject();
    json.key(QStringLiteral("stoppedAt"));
    writeSource(json, limits.stopLine());
}

void writeIgnored(JsonWriter &json, const SessionLimits &limits)
{
    json.key(QStringLiteral("ignored"));
    json.beginArray();
    const QList<SessionLimits::IgnoredLine> lines = limits.ignoredLines();
    for (const SessionLimits::IgnoredLine &line : lines) {
        json.beginObject(JsonWriter::OneLine);
        json.key(QStringLiteral("file"));
        json.string(line.file);
        json.key(QStringLiteral("line"));
        json.number(qint64(line.line));
        json.key(QStringLiteral("reason"));
        json.string(line.reasonText);
        json.key(QStringLiteral("text"));
        json.string(line.text);
        json.endObject();
    }
    json.endArray();
    json.key(QStringLiteral("ignoredCount"));
    json.number(qint64(limits.ignoredLineCount()));
}

void writeFilesRead(JsonWriter &json, const SessionLimits &limits)
{
    json.key(QStringLiteral("filesRead"));
    json.beginArray();
    const QStringList files = limits.filesRead();
    for (const QString &file : files) {
        json.string(file);
    }
    json.endArray();
}
}

QByteArray LimitsJsonReport::write(const SessionLimits &limits)
{
    JsonWriter json;
    json.beginObject();
    json.key(QStringLiteral("user"));
    json.string(AccountName::displayName(limits.userName()));
    json.key(QStringLiteral("uid"));
    json.number(quint64(limits.uid()));
    json.key(QStringLiteral("ruleSet"));
    json.string(ruleSetKey(limits.ruleSet()));
    writeSession(json, limits);
    writeLimits(json, limits);
    writeSettings(json, limits);
    writeIgnored(json, limits);
    writeFilesRead(json, limits);
    json.endObject();
    return json.document();
}

QString LimitsJsonReport::ruleSetKey(SessionLimits::RuleSet ruleSet)
{
    return ruleSet == SessionLimits::Debian12 ? QStringLiteral("debian12") : QStringLiteral("debian13");
}

QString LimitsJsonReport::shape()
{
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
        " \"filesRead\": [FILE, ...]}");
}
