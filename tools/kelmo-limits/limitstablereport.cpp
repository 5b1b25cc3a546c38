/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "limitstablereport.h"

#include "accountname.h"

#include <KelmoUsersQt/sessionlimits.h>

#include <KLocalizedString>

#include <QList>
#include <QStringList>

namespace
{
// Turns the answers of a SessionLimits object into translated plain text. write() joins a heading,
// the item table, the session settings, the verdict and the lines passed over, separated by blank
// lines. The two tables are built as rows of cells and laid out by alignedRows(). Account names,
// source positions, reasons and quoted lines go through printable() piece by piece, since escaping
// the finished report would also escape its own line breaks. Nothing is kept between calls.
const QString columnGap = QStringLiteral("  ");

// Columns padded to their widest cell; the last one is not padded.
QString alignedRows(const QList<QStringList> &rows)
{
    // The first pass finds the widths, because no row can be padded before all rows are measured.
    // With only "Item" and "nofile" in a column the width is 6, so the next column starts at
    // offset 8.
    QList<int> widths;
    for (const QStringList &row : rows) {
        for (int column = 0; column < row.size(); ++column) {
            // The list grows as longer rows turn up, so rows may differ in length.
            if (column == widths.size()) {
                widths.append(0);
            }
            widths[column] = qMax(widths.at(column), int(row.at(column).size()));
        }
    }
    QString out;
    for (const QStringList &row : rows) {
        QString line;
        for (int column = 0; column < row.size(); ++column) {
            line += column + 1 < row.size() ? row.at(column).leftJustified(widths.at(column)) + columnGap : row.at(column);
        }
        // Trimming removes the padding left behind when the last cells are empty. It strips
        // leading blanks too, so a row keeps its alignment only if its first cell is not empty.
        out += line.trimmed() + QLatin1Char('\n');
    }
    return out;
}

QString itemTable(const SessionLimits &limits)
{
    QList<QStringList> rows;
    rows.append({
        i18nc("@title:column limit item", "Item"),
        i18nc("@title:column soft limit", "Soft"),
        i18nc("@title:column hard limit", "Hard"),
        i18nc("@title:column where the soft limit comes from", "Soft from"),
        i18nc("@title:column where the hard limit comes from", "Hard from"),
    });
    const QStringList items = SessionLimits::resourceItems();
    for (const QString &item : items) {
        const SessionLimits::Value soft = limits.soft(item);
        const SessionLimits::Value hard = limits.hard(item);
        // An empty text here means that there is no source to name, as for an inherited value.
        QString softFrom = LimitsTableReport::printable(soft.source.toString());
        // The soft value shown is then the result of capping it at the hard one, so the source
        // alone would mislead. Without a source the cell says only that the cap applied.
        if (limits.isSoftLowered(item)) {
            softFrom = softFrom.isEmpty() ? i18nc("@item:intable an inherited soft limit above the new hard one", "at most hard")
                                          : i18nc("@item:intable %1 is FILE:LINE", "%1, lowered to hard", softFrom);
        }
        rows.append({item,
                     SessionLimits::valueText(item, soft),
                     SessionLimits::valueText(item, hard),
                     softFrom,
                     LimitsTableReport::printable(hard.source.toString())});
    }
    return alignedRows(rows);
}

// Takes the value text ready made, so that loginsText() can word it differently, and adds the
// source. The caller must have escaped the value.
QString settingText(const QString &item, const SessionLimits::Setting &setting, const QString &value)
{
    // A setting without a valid value has no source worth showing; the library's own wording
    // stands alone and the passed value is dropped.
    if (!setting.value.isValid()) {
        return SessionLimits::settingText(item, setting);
    }
    return i18nc("@info a session setting and the file:line that set it", "%1 (%2)", value, LimitsTableReport::printable(setting.source.toString()));
}

QString settingText(const QString &item, const SessionLimits::Setting &setting)
{
    // The value can be text taken from a file, such as the chroot directory, so it is escaped
    // before the source is added.
    return settingText(item, setting, LimitsTableReport::printable(SessionLimits::settingText(item, setting)));
}

QString loginsText(const SessionLimits &limits)
{
    const SessionLimits::Setting logins = limits.loginLimit();
    const QString item = limits.loginsCountedPerUser() ? QStringLiteral("maxlogins") : QStringLiteral("maxsyslogins");
    const int limit = logins.value.toInt();
    // toInt() gives 0 for an invalid value as well, so validity has to be tested apart from the
    // number. A negative limit is left to the library's wording, while 0 is shown as a real limit.
    if (!logins.value.isValid() || limit < 0) {
        return settingText(item, logins);
    }
    QString value;
    if (limits.loginsCountedPerUser()) {
        value = i18nc("@info login limit (maxlogins)", "sessions of the account: %1", limit);
    } else {
        value = i18nc("@info login limit (maxsyslogins)", "sessions on the whole system: %1", limit);
    }
    return settingText(item, logins, value);
}

QString settingsTable(const SessionLimits &limits)
{
    return alignedRows({
        {i18nc("@info:label", "Priority:"), settingText(QStringLiteral("priority"), limits.priority())},
        {i18nc("@info:label", "No new privileges:"), settingText(QStringLiteral("nonewprivs"), limits.noNewPrivs())},
        {i18nc("@info:label", "Chroot:"), settingText(QStringLiteral("chroot"), limits.chroot())},
        {i18nc("@info:label", "Logins:"), loginsText(limits)},
    });
}

QString verdict(const SessionLimits &limits)
{
    QString out;
    if (limits.isSessionAllowed()) {
        out += i18nc("@info", "Session: allowed") + QLatin1Char('\n');
    } else {
        out += i18nc("@info", "Session: refused: %1", LimitsTableReport::printable(limits.refusalReason())) + QLatin1Char('\n');
        // Tells the reader whether the values in the tables above take effect for a refused
        // session.
        out += (limits.refusalStage() == SessionLimits::RefusedBeforeSetting
                    ? i18nc("@info", "The module refuses it before it sets anything.")
                    : i18nc("@info", "The module refuses it after it set the limits, the priority and nonewprivs; it shuts it in no chroot."))
            + QLatin1Char('\n');
    }
    // Checked apart from the verdict, so this message can follow either outcome.
    const SessionLimits::Source stop = limits.stopLine();
    if (stop.kind != SessionLimits::Source::None) {
        out += i18nc("@info",
                     "Reading stopped at %1, which sets nothing: %2",
                     LimitsTableReport::printable(stop.toString()),
                     LimitsTableReport::printable(stop.text))
            + QLatin1Char('\n');
    }
    return out;
}

QString ignoredLines(const SessionLimits &limits)
{
    const QList<SessionLimits::IgnoredLine> lines = limits.ignoredLines();
    if (lines.isEmpty()) {
        return i18nc("@info", "No line is passed over.") + QLatin1Char('\n');
    }
    QString out = i18nc("@info:label", "Lines passed over:") + QLatin1Char('\n');
    for (const SessionLimits::IgnoredLine &line : lines) {
        // One arg() call fills all four places at once. Chained calls would also replace a "%2"
        // that occurs in the quoted text.
        out += QStringLiteral("  %1:%2: %3\n    %4\n")
                   .arg(LimitsTableReport::printable(line.file),
                        QString::number(line.line),
                        LimitsTableReport::printable(line.reasonText),
                        LimitsTableReport::printable(line.text));
    }
    // The library's count can exceed the list it hands out: with 120 counted and 100 listed, the
    // last line reports 20.
    const int rest = limits.ignoredLineCount() - int(lines.size());
    if (rest > 0) {
        out += QStringLiteral("  ") + i18nc("@info %1 is a number of lines", "Lines not listed: %1", rest) + QLatin1Char('\n');
    }
    return out;
}
}

QString LimitsTableReport::write(const SessionLimits &limits)
{
    const QString heading = i18nc("@info account, UID, name of the rules",
                                  "Account %1 (UID %2), by the rules of %3",
                                  printable(AccountName::displayName(limits.userName())),
                                  QString::number(limits.uid()),
                                  SessionLimits::ruleSetName(limits.ruleSet()));
    return heading + QLatin1String("\n\n") + itemTable(limits) + QLatin1Char('\n') + settingsTable(limits) + QLatin1Char('\n') + verdict(limits)
        + QLatin1Char('\n') + ignoredLines(limits);
}

QString LimitsTableReport::printable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort code = c.unicode();
        // Covers the controls below 0x20, DEL and the range 0x80 to 0x9F. Escape (0x1B) becomes
        // "\x1b", and a line feed becomes "\x0a", so a quoted line cannot break the layout.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
            out += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
        } else if (code >= 0xDC80 && code <= 0xDCFF) {
            // A byte of a name that is not part of a UTF-8 character.
            out += QStringLiteral("\\x%1").arg(code - 0xDC00, 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}
