/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "pamruleset.h"

#include <QFile>
#include <QList>

namespace
{
// Decides which set of PAM module rules applies by looking up the installed libpam-modules package
// in the text of dpkg's status file. The text is walked line by line, gathering three fields into
// a paragraph, and a blank line or the end of the text closes it. The first paragraph that passes
// as installed has its version mapped to a rule set; where nothing is found, the caller's value
// stays, which is the build's own release.
struct Paragraph {
    QByteArray package;
    QByteArray status;
    QByteArray version;
};

// A field line "Name: value"; names are compared without regard to case.
bool fieldValue(const QByteArray &line, const char *name, QByteArray &value)
{
    const int colon = line.indexOf(':');
    // A colon at position 0 means an empty name and is refused too. Only the line's side is
    // lower-cased, so the name passed in must be lower-case.
    if (colon <= 0 || line.left(colon).trimmed().toLower() != name) {
        return false;
    }
    // The split is at the first colon only, so a version such as "1:1.7.0-5" keeps its epoch.
    value = line.mid(colon + 1).trimmed();
    return true;
}

bool isInstalled(const Paragraph &paragraph)
{
    // "Status: want flag status", e.g. "install ok installed".
    const QList<QByteArray> words = paragraph.status.simplified().split(' ');
    // The third word decides: "deinstall ok config-files" names a removed package and fails.
    return paragraph.package == "libpam-modules" && words.size() == 3 && words.at(2) == "installed" && !paragraph.version.isEmpty();
}
}

SessionLimits::RuleSet PamRuleSet::fromPackageVersion(const QByteArray &version)
{
    QByteArray upstream = version.trimmed();
    // "[epoch:]upstream[-revision]": an epoch only resets the ordering of
    // a package's versions, it says nothing of the module's.
    const int epochEnd = upstream.indexOf(':');
    if (epochEnd >= 0) {
        upstream = upstream.mid(epochEnd + 1);
    }
    // A missing part reads as empty through value(), so "2" has minor 0.
    const QList<QByteArray> parts = upstream.split('.');
    bool majorOk = false;
    const int major = parts.value(0).toInt(&majorOk);
    int minor = 0;
    // "1.7.0-5", "1.7~rc1": the digits that lead the second part.
    const QByteArray second = parts.value(1);
    int digits = 0;
    while (digits < second.size() && second.at(digits) >= '0' && second.at(digits) <= '9') {
        ++digits;
    }
    minor = second.left(digits).toInt();
    if (!majorOk) {
        return ofBuild();
    }
    // The parts compare as numbers: "1.5.2-6+deb12u1" gives 1 and 5, so Debian12, while "1.10"
    // gives 10 and counts as Debian13.
    return major > 1 || (major == 1 && minor >= 7) ? SessionLimits::Debian13 : SessionLimits::Debian12;
}

bool PamRuleSet::fromDpkgStatus(const QByteArray &status, SessionLimits::RuleSet &ruleSet)
{
    Paragraph paragraph;
    int start = 0;
    // With "<=", a text that ends in a newline yields one more empty line, which closes its last
    // paragraph inside the loop.
    while (start <= status.size()) {
        int end = status.indexOf('\n', start);
        if (end < 0) {
            end = status.size();
        }
        const QByteArray line = status.mid(start, end - start);
        start = end + 1;
        if (line.trimmed().isEmpty()) {
            if (isInstalled(paragraph)) {
                ruleSet = fromPackageVersion(paragraph.version);
                return true;
            }
            // Without the reset, a paragraph that lacks a field would inherit it from the one
            // before.
            paragraph = Paragraph();
            continue;
        }
        // fieldValue() trims names, so an indented "version: 2" inside a description would
        // otherwise pass as a field.
        if (line.startsWith(' ') || line.startsWith('\t')) {
            continue; // a continuation of a multi-line field
        }
        QByteArray value;
        if (fieldValue(line, "package", value)) {
            paragraph.package = value;
        } else if (fieldValue(line, "status", value)) {
            paragraph.status = value;
        } else if (fieldValue(line, "version", value)) {
            paragraph.version = value;
        }
    }
    // Reached with a paragraph still open when the text does not end in a newline.
    if (isInstalled(paragraph)) {
        ruleSet = fromPackageVersion(paragraph.version);
        return true;
    }
    return false;
}

SessionLimits::RuleSet PamRuleSet::ofBuild()
{
#if defined(KELMO_BUILD_DEBIAN_RELEASE) && KELMO_BUILD_DEBIAN_RELEASE < 13
    return SessionLimits::Debian12;
#else
    return SessionLimits::Debian13;
#endif
}

SessionLimits::RuleSet PamRuleSet::installed(const QString &path)
{
    QFile file(path);
    // This value survives a file that cannot be opened or does not list the package, as
    // fromDpkgStatus() writes its argument only when it returns true.
    SessionLimits::RuleSet ruleSet = ofBuild();
    if (file.open(QIODevice::ReadOnly)) {
        fromDpkgStatus(file.readAll(), ruleSet);
    }
    return ruleSet;
}
