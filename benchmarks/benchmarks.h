/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_BENCHMARKS_H
#define KELMOUSERSQT_BENCHMARKS_H

#include "accountgenerator.h"

#include <QByteArray>

#include <string>
#include <vector>

/**
 * The benchmark families of kelmo-benchmarks. Each registers Google
 * Benchmark functions named "<family>/<what>/<case>", which main.cpp sets
 * against each other in one table.
 */
namespace Benchmarks
{
/// One account database of the loading benchmarks.
struct LoadingCase {
    std::string label;
    int accounts;
    int groups;
    int memberships;
    AccountGenerator::PrimaryGroups primaryGroups;
};

/// The databases of the loading benchmarks, smallest first.
const std::vector<LoadingCase> &loadingCases();

/**
 * The floor of the loading figures: every line of /etc/passwd and
 * /etc/group once, and one getgrouplist() for each account, through
 * whatever name services nsswitch.conf names.
 */
void readLikeTheFloor();

/// The databases of the group model's loading benchmarks, smallest first.
const std::vector<LoadingCase> &groupLoadingCases();

/// The number of rows of the filter benchmarks' two models.
const std::vector<int> &filterRowCounts();

/// The accounts that the memory figure loads, all with one primary group.
AccountGenerator memoryDatabase();

/// Puts @p generator's databases in place, unless they are there already.
bool install(const AccountGenerator &generator);
/// Puts these databases in place, unless they are there already.
bool install(const QByteArray &passwd, const QByteArray &group);

/// The option that makes kelmo-benchmarks a child that times one listing.
constexpr char firstListingOption[] = "--first-listing";
/**
 * The child's side of the first-listing figures: times the first
 * UserInfo::getUsers() (@p listing "users") or GroupInfo::getGroups()
 * ("groups") of this process and prints the seconds.
 */
int measureFirstListing(const char *listing);
/// The labels of the huge-line databases, as in "huge/first/<label>".
std::vector<std::string> hugeLineLabels();

/// One step of the select dialog benchmarks, named "dialog/<mode>/<name>".
struct DialogStep {
    const char *name;
    /// What the child does: "open", "filter" or "search".
    const char *command;
    /**
     * Whether nscd's cache is empty before it: a fresh daemon for the
     * first step (and a fresh child), the caches of the running one
     * invalidated for the others, as when the files change.
     */
    bool cold;
    /// What the table calls it.
    const char *figure;
};

/// The steps of the select dialog benchmarks, in the order they run.
const std::vector<DialogStep> &dialogSteps();

/// One case of the opening benchmarks, "opening/<name>".
struct OpeningStep {
    const char *name;
    /// What the table calls it.
    const char *figure;
};

/// The openings of the dialog over the files, the plain one first.
const std::vector<OpeningStep> &openingSteps();

/// The option that makes kelmo-benchmarks the child that drives one
/// UserSelectDialog for a group, step by step as its parent asks.
constexpr char dialogSessionOption[] = "--select-dialog-session";
/**
 * The child's side of the select dialog figures: reads a step per line of
 * standard input and answers each with its seconds and the passwd lookups
 * it made, or with "error" and why.
 */
int runDialogSession();

/// Loading, filtering and item flags of the account models.
void registerAccountBenchmarks();
/// The select dialog for a group, over the files and with a private nscd.
void registerDialogBenchmarks();
/// Loading the lists and a member dialog beside a real directory.
void registerDirectoryBenchmarks();
/// The crop widget of the icon dialog.
void registerIconBenchmarks();
/// Password hashing and the limits lookup.
void registerUtilityBenchmarks();
/// SessionLimits::forUser over many drop-ins and over one large file,
/// and the plain fgets() loop over the same files.
void registerSessionLimitsBenchmarks();

/// The option that makes kelmo-benchmarks a child that measures the peak
/// memory of one SessionLimits::forUser over the large file.
constexpr char sessionLimitsMemoryOption[] = "--session-limits-memory";
/// Puts the large file of that figure in place, for the child to read.
bool installLargeLimitsFile();
/**
 * The child's side of that figure: prints the peak resident KiB before and
 * after, the longest line's size and what the answer holds, in bytes.
 */
int measureSessionLimitsMemory();

/// The peak resident memory of this process so far, in KiB; -1 where unknown.
qint64 peakResidentKiB();
}

#endif
