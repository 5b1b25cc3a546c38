/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "benchmarks.h"

#include <KelmoUsersQt/sessionlimits.h>
#include <KelmoUsersQt/userinfo.h>

#include "systemfixture.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The thousand numbered drop-ins come on top of limits.conf, which gets a block of the same size:
// 1001 files and 100,100 lines in all.
const int dropInCount = 1000;
const int linesPerDropIn = 100;
// The qint64 makes the shift 64 bits wide; the result is 52,428,800 bytes.
const qint64 largeFileSize = qint64(50) << 20;
// Counts the whole line: the leading '#', the filler and the newline.
const int longestLineSize = 1 << 20;

// Lines as a site's files have them: most for other accounts, groups and
// UID ranges, every tenth for everyone, in the forms the module tells
// apart; the groups repeat, as a site's do.
QByteArray configurationLine(int line)
{
    const char *const items[] = {"nofile", "nproc", "core", "stack", "memlock", "as", "cpu", "priority", "maxlogins"};
    const QByteArray item = items[line % 9];
    const QByteArray value = QByteArray::number(100 + line % 1000);
    switch (line % 10) {
    case 0:
        return "*               soft    " + item + "    " + value + '\n';
    case 1:
    // Only numbers ending in 1 or 2 get here, so line % 5 is 1 or 2 and two groups, @team00001 and
    // @team00002, share a fifth of the lines.
    case 2:
        return "@team0000" + QByteArray::number(line % 5) + "       hard    " + item + "    " + value + '\n';
    case 3:
        return "50000:" + QByteArray::number(50000 + line % 1000) + "     -       " + item + "    " + value + '\n';
    case 4:
        return "# " + QByteArray::number(line) + ": a comment\n";
    default:
        // Endings 5 to 9 land here, which makes half of the lines name a single account, out of
        // 2000 names.
        return "someone" + QByteArray::number(line % 2000) + "      soft    " + item + "    " + value + '\n';
    }
}

QByteArray dropInContent(int dropIn)
{
    QByteArray content;
    for (int line = 0; line < linesPerDropIn; ++line) {
        content += configurationLine(dropIn * linesPerDropIn + line);
    }
    return content;
}

// 50 MiB of such lines, one of them a comment of 1 MiB.
QByteArray largeContent()
{
    QByteArray content;
    content.reserve(int(largeFileSize));
    int line = 0;
    // The long comment goes in at the first line end past the middle, so a reader meets ordinary
    // lines both before and after it. The line counter runs on across it.
    while (content.size() < largeFileSize / 2) {
        content += configurationLine(line++);
    }
    content += "#" + QByteArray(longestLineSize - 2, 'x') + '\n';
    while (content.size() < largeFileSize) {
        content += configurationLine(line++);
    }
    return content;
}

// Built on the first call and shared from then on. The accounts that get installed and the names
// looked up later must come from the same generator, or userName(42) might name nobody in the
// fixture.
const AccountGenerator &accounts()
{
    static const AccountGenerator generator(100, 10, 3, AccountGenerator::SpreadPrimaryGroups);
    return generator;
}

enum class Files { DropIns, OneLargeFile };

// Remembers which set of files is in place, so that benchmarks over the same set write it once per
// process. Returns false when a step fails.
bool install(Files files)
{
    static int installed = -1;
    if (installed == int(files)) {
        return true;
    }
    // Forget the old set before touching the files: after a failure halfway, the next call then
    // writes everything again instead of taking a partial set for a complete one.
    installed = -1;
    // Drop-ins left from the other set would be read along with the large file.
    if (!Benchmarks::install(accounts()) || !SystemFixture::clearLimitsDropIns()) {
        return false;
    }
    if (files == Files::DropIns) {
        if (!SystemFixture::writeLimitsConf(dropInContent(0))) {
            return false;
        }
        // Starts at 1 because block 0 went into limits.conf. The zero padding, 0001-site.conf to
        // 1000-site.conf, makes the order by name the order by number.
        for (int dropIn = 1; dropIn <= dropInCount; ++dropIn) {
            if (!SystemFixture::writeLimitsDropIn(QStringLiteral("%1-site.conf").arg(dropIn, 4, 10, QLatin1Char('0')), dropInContent(dropIn))) {
                return false;
            }
        }
    } else if (!SystemFixture::writeLimitsConf(largeContent())) {
        return false;
    }
    installed = int(files);
    return true;
}

// The timed loop and the memory measurement both ask through here, and so use the same rule set.
SessionLimits answer(const UserInfo &user)
{
    SessionLimits::Options options;
    options.ruleSet = SessionLimits::Debian13;
    return SessionLimits::forUser(user, options);
}

// The account is looked up once: the tool has its record already.
void forUser(benchmark::State &state, Files files)
{
    const UserInfo user = install(files) ? UserInfo::getUser(accounts().userName(42)) : UserInfo();
    // One answer is tried before the timing starts, so that a failure is reported as such and not
    // as a very short time. An empty user ends the test before that.
    if (user.isEmpty() || !answer(user).isValid()) {
        state.SkipWithError("cannot write the limits files, or no answer over them");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(answer(user));
    }
}

// The floor: the same files in the module's order, each line read once
// with fgets() into the module's buffer, and nothing else.
void fgetsLoop(benchmark::State &state, Files files)
{
    if (!install(files)) {
        state.SkipWithError("cannot write the limits files");
        return;
    }
    // Listing the directory and building the paths are timed too, in each iteration.
    for (auto _ : state) {
        std::vector<std::string> paths{"/etc/security/limits.conf"};
        const QStringList names = QDir(QStringLiteral("/etc/security/limits.d")).entryList({QStringLiteral("*.conf")}, QDir::Files, QDir::Name);
        for (const QString &name : names) {
            paths.push_back("/etc/security/limits.d/" + name.toStdString());
        }
        std::size_t lines = 0;
        char buffer[1024];
        for (const std::string &path : paths) {
            FILE *file = std::fopen(path.c_str(), "re");
            if (!file) {
                continue;
            }
            // A line longer than 1023 bytes comes back in pieces, and each piece is counted: the
            // comment of 1 MiB takes 1026 calls, 1025 full ones and one for the last byte.
            while (std::fgets(buffer, sizeof(buffer), file)) {
                ++lines;
            }
            std::fclose(file);
        }
        benchmark::DoNotOptimize(lines);
    }
}
}

namespace Benchmarks
{
void registerSessionLimitsBenchmarks()
{
    // Both benchmarks of one set stand next to each other. Run in this order, install() writes
    // each set once; alternating the sets would rewrite the files every time.
    benchmark::RegisterBenchmark("sessionlimits/forUser/dropins", &forUser, Files::DropIns)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sessionlimits/fgets/dropins", &fgetsLoop, Files::DropIns)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sessionlimits/forUser/large", &forUser, Files::OneLargeFile)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sessionlimits/fgets/large", &fgetsLoop, Files::OneLargeFile)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
}

// Shares the record kept by install(), so nothing is written when the large file is already in
// place.
bool installLargeLimitsFile()
{
    return install(Files::OneLargeFile);
}

// The parent wrote the file: writing it here would set the peak.
int measureSessionLimitsMemory()
{
    // Generating the accounts and looking up the user come before the baseline, so that their
    // memory is not put down to the answer.
    const UserInfo user = UserInfo::getUser(accounts().userName(42));
    const qint64 baseline = Benchmarks::peakResidentKiB();
    const SessionLimits limits = answer(user);
    const qint64 peak = Benchmarks::peakResidentKiB();
    // What the answer holds of the files: the texts of its lines.
    qint64 answerBytes = 0;
    for (const SessionLimits::IgnoredLine &line : limits.ignoredLines()) {
        // Sizes are in UTF-16 units of two bytes each.
        answerBytes += (line.file.size() + line.text.size() + line.reasonText.size()) * 2;
    }
    // One line of four numbers, in this order: the baseline and the peak in KiB, then the longest
    // line and the answer's texts in bytes. It is printed on failure too; the return value tells
    // the two apart.
    std::printf("%lld %lld %d %lld\n", baseline, peak, longestLineSize, answerBytes);
    return limits.isValid() && baseline >= 0 && peak >= 0 ? 0 : 1;
}
}
