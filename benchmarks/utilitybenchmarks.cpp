/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "benchmarks.h"

#include <KelmoUsersQt/limitsparser.h>
#include <KelmoUsersQt/passwordhasher.h>
#include <KelmoUsersQt/userinfo.h>
#include <KelmoUsersQt/userutils.h>

#include "systemfixture.h"

#include <benchmark/benchmark.h>

namespace
{
// The whole file, the wildcard lines included.
const int limitsLines = 1000;

// Hashes once before the loop, because an empty result would otherwise be timed as a fast hash.
void saltPassword(benchmark::State &state, bool gost)
{
    if (UserUtils::saltPassword(QStringLiteral("probe"), gost).isEmpty()) {
        state.SkipWithError("no hash: is libgost.so.2 on LD_LIBRARY_PATH?");
        return;
    }
    const QString password = QStringLiteral("correct horse battery staple");
    for (auto _ : state) {
        benchmark::DoNotOptimize(UserUtils::saltPassword(password, gost));
    }
}

// What a tool pays on its GUI thread when it sets a password: the method of
// Debian's own password stack, read from the fixture's /etc/pam.d as from
// the real one, and the hash.
void systemHash(benchmark::State &state)
{
    // The passwd service only includes common-password, so finding the method means following the
    // include into the second file.
    const bool written = SystemFixture::writePamService(QStringLiteral("passwd"), "@include common-password\n")
        && SystemFixture::writePamService(QStringLiteral("common-password"), "password [success=1 default=ignore] pam_unix.so obscure yescrypt\n");
    // An empty origin is treated like a failed write: the hash would not rest on the configuration
    // written above.
    if (!written || PasswordHasher::system().origin().isEmpty()) {
        state.SkipWithError("cannot write the PAM configuration of the fixture");
        return;
    }
    const QString password = QStringLiteral("correct horse battery staple");
    for (auto _ : state) {
        // system() is called inside the loop on purpose: finding the configured method is part of
        // the cost in each iteration, next to the hash itself.
        benchmark::DoNotOptimize(PasswordHasher::system().hash(password));
    }
}

// The hasher is built once, outside the loop, so only the hashing is timed.
void methodHash(benchmark::State &state, PasswordHasher::Method method)
{
    const PasswordHasher hasher(method);
    const QString password = QStringLiteral("correct horse battery staple");
    for (auto _ : state) {
        benchmark::DoNotOptimize(hasher.hash(password));
    }
}

// Lines for other users and groups, in every domain form, ahead of one
// wildcard line per item: each lookup of the user goes through all of them.
QByteArray limitsConfiguration(const QStringList &items)
{
    QByteArray content;
    // Keeps room for one wildcard line per item, so the total stays at limitsLines: 16 items would
    // leave 984 other lines. The list must not be empty, since its size is the divisor below.
    const int otherLines = limitsLines - int(items.size());
    for (int line = 0; line < otherLines; ++line) {
        const QByteArray item = items.at(line % items.size()).toLatin1();
        QByteArray domain;
        switch (line % 5) {
        case 0:
            domain = "someone" + QByteArray::number(line);
            break;
        case 1:
            domain = "@crew" + QByteArray::number(line);
            break;
        case 2:
            domain = "%crew" + QByteArray::number(line);
            break;
        case 3:
            domain = "50000:" + QByteArray::number(50000 + line);
            break;
        case 4:
            domain = "@:60000:" + QByteArray::number(60000 + line);
            break;
        }
        content += domain + " soft " + item + " 10\n";
    }
    // These come last, so a search from the top passes all the other lines before it reaches them.
    for (const QString &item : items) {
        content += "* hard " + item.toLatin1() + " 20\n";
    }
    return content;
}

// Writes the accounts and the configuration, then parses them, once per construction. The steps
// are joined with &&, so the first failure skips the rest and leaves ready false; check it before
// using the parser or the user. Comparing the number of fields with limitsLines makes sure that no
// line was dropped in parsing, which would make the lookups look cheaper than they are.
struct LimitsFixture {
    LimitsFixture()
    {
        const AccountGenerator generator(100, 10, 3, AccountGenerator::SpreadPrimaryGroups);
        QString error;
        ready = Benchmarks::install(generator) && SystemFixture::writeLimitsConf(limitsConfiguration(items)) && parser.readLimitsConf(error)
            && parser.fields().size() == limitsLines;
        user = UserInfo::getUser(generator.userName(42));
    }

    // Initialised before the constructor's body runs, which needs it to write the file.
    const QStringList items = LimitsParser::availableItems();
    LimitsParser parser;
    UserInfo user;
    bool ready = false;
};

// The fixture is set up again on each call of this function, but ahead of the loop and so outside
// the timing.
void limitsLookup(benchmark::State &state)
{
    const LimitsFixture fixture;
    if (!fixture.ready) {
        state.SkipWithError("cannot write or read the limits configuration");
        return;
    }
    for (auto _ : state) {
        for (const QString &item : fixture.items) {
            benchmark::DoNotOptimize(fixture.parser.getItem(fixture.user, item));
        }
    }
}

// The least a lookup can do: look at each line once for the user's name.
void limitsOnePass(benchmark::State &state)
{
    const LimitsFixture fixture;
    if (!fixture.ready) {
        state.SkipWithError("cannot write or read the limits configuration");
        return;
    }
    // Fetched once, so that the loop times the scan and not the call to fields().
    const QList<LimitsField> fields = fixture.parser.fields();
    for (auto _ : state) {
        // One scan per item, to match limitsLookup(), which also asks for each item once per
        // iteration; the two times can be compared directly.
        for (const QString &item : fixture.items) {
            auto found = std::find_if(fields.cbegin(), fields.cend(), [&](const LimitsField &field) {
                return field.item == item && field.domain == fixture.user.name();
            });
            benchmark::DoNotOptimize(found);
        }
    }
}
}

namespace Benchmarks
{
void registerUtilityBenchmarks()
{
    // The flag is the gost argument of saltPassword(): false here, true for the next one.
    benchmark::RegisterBenchmark("hash/sha512", &saltPassword, false)->Repetitions(3)->UseRealTime();
    benchmark::RegisterBenchmark("hash/gost", &saltPassword, true)->Repetitions(3)->UseRealTime();
    benchmark::RegisterBenchmark("hash/system", &systemHash)->Repetitions(3)->UseRealTime();
    benchmark::RegisterBenchmark("hash/gost-yescrypt", &methodHash, PasswordHasher::GostYescrypt)->Repetitions(3)->UseRealTime();
    // Per iteration: one lookup of each of the items.
    benchmark::RegisterBenchmark("limits/getItem", &limitsLookup)->Repetitions(3)->UseRealTime();
    // The floor to set limits/getItem against.
    benchmark::RegisterBenchmark("limits/onePass", &limitsOnePass)->Repetitions(3)->UseRealTime();
}
}
