/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "snippets.h"

#include <QDebug>

//! [for user]
SessionLimits::Value Snippets::openFilesInSession(const QString &userName)
{
    const SessionLimits limits = SessionLimits::forUser(UserInfo::getUser(userName));
    if (!limits.isValid()) {
        qWarning() << limits.errorString();
    } else if (!limits.isSessionAllowed()) {
        qWarning() << "login refused:" << limits.refusalReason();
    } else {
        const SessionLimits::Value files = limits.soft(QStringLiteral("nofile"));
        // files.state, files.number, files.source.toString()
        return files;
    }
    return SessionLimits::Value();
}
//! [for user]

//! [options]
SessionLimits Snippets::sessionLimitsOfConf(const UserInfo &user, const QString &confFile)
{
    // As for "session required pam_limits.so conf=FILE" in /etc/pam.d.
    SessionLimits::Options options;
    options.confFile = confFile; // this file only: no limits.conf, no limits.d
    options.ruleSet = SessionLimits::Debian13; // not the module installed
    const SessionLimits limits = SessionLimits::forUser(user, options);
    return limits;
}
//! [options]

//! [value]
QString Snippets::describeValue(const SessionLimits::Value &value)
{
    QString text;
    switch (value.state) {
    case SessionLimits::Value::Inherited:
        return QStringLiteral("inherited"); // the module leaves it alone
    case SessionLimits::Value::Unlimited:
        text = QStringLiteral("unlimited");
        break;
    case SessionLimits::Value::Limited:
        text = QString::number(value.number); // in setrlimit()'s units
        break;
    }
    if (value.source.kind != SessionLimits::Source::None) {
        text += QStringLiteral(" from ") + value.source.toString(); // "FILE:LINE", "init" or "default"
    }
    return text;
}
//! [value]

//! [setting]
QString Snippets::describeChroot(const SessionLimits &limits)
{
    const SessionLimits::Setting chroot = limits.chroot();
    if (!chroot.value.isValid()) {
        return QString(); // no line sets it
    }
    return chroot.value.toString() + QStringLiteral(" (") + chroot.source.toString() + QLatin1Char(')');
}
//! [setting]

//! [ignored]
QStringList Snippets::describeIgnoredLines(const SessionLimits &limits)
{
    QStringList report;
    const QList<SessionLimits::IgnoredLine> ignored = limits.ignoredLines();
    for (const SessionLimits::IgnoredLine &line : ignored) {
        report << QStringLiteral("%1:%2: %3").arg(line.file).arg(line.line).arg(line.reasonText);
    }
    return report;
}
//! [ignored]

//! [value text]
QStringList Snippets::describeSession(const QString &userName)
{
    const SessionLimits limits = SessionLimits::forUser(UserInfo::getUser(userName));
    QStringList rows;
    for (const QString &item : SessionLimits::resourceItems()) {
        // "fsize: 1024 KB / unlimited", in the units of limits.conf
        rows << QStringLiteral("%1: %2 / %3").arg(item, SessionLimits::valueText(item, limits.soft(item)), SessionLimits::valueText(item, limits.hard(item)));
    }
    rows << QStringLiteral("priority: ") + SessionLimits::settingText(QStringLiteral("priority"), limits.priority());
    const QString logins = limits.loginsCountedPerUser() ? QStringLiteral("maxlogins") : QStringLiteral("maxsyslogins");
    rows << logins + QStringLiteral(": ") + SessionLimits::settingText(logins, limits.loginLimit());
    return rows;
}
//! [value text]
