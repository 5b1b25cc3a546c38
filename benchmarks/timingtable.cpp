/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "timingtable.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Google Benchmark 1.8 renamed a run's error_occurred and error_message to
// skipped and skip_message (Debian 12 has 1.7, Debian 13 1.9).
template<typename R>
auto failureOf(const R &run, int) -> decltype(run.skipped, std::optional<std::string>())
{
    // Takes part only where Run has a member named skipped; elsewhere the return type cannot be
    // formed and the compiler drops this overload.
    return run.skipped ? std::optional<std::string>(run.skip_message) : std::nullopt;
}

// The fallback: the caller passes the int 0, which fits the other overload exactly and needs a
// conversion to long here. So this one is chosen only when the other has dropped out.
template<typename R>
std::optional<std::string> failureOf(const R &run, long)
{
    return run.error_occurred ? std::optional<std::string>(run.error_message) : std::nullopt;
}
}

// Returning false would stop the run before the first benchmark.
bool TimingTable::ReportContext(const Context &context)
{
    static_cast<void>(context);
    return true;
}

void TimingTable::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        // Leaves out the mean, median and deviation that repetitions add; only measured runs
        // count.
        if (run.run_type != Run::RT_Iteration) {
            continue;
        }
        const std::string &name = run.run_name.function_name;
        if (const std::optional<std::string> failure = failureOf(run, 0)) {
            // One failed repetition is enough: seconds() then withholds the time, even if other
            // repetitions gave one.
            m_failures[name] = *failure;
            continue;
        }
        // The adjusted time is in the run's own unit: 2.5 in milliseconds, divided by 1000, is
        // kept as 0.0025 s.
        keep(name, run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
        for (const auto &[counter, value] : run.counters) {
            keep(name + '/' + counter, value.value);
        }
    }
}

void TimingTable::keep(const std::string &name, double seconds)
{
    const auto known = m_seconds.find(name);
    m_seconds[name] = known == m_seconds.end() ? seconds : std::min(known->second, seconds);
    std::fprintf(stderr, "  %-40s %12.6f ms\n", name.c_str(), seconds * 1e3);
}

std::optional<double> TimingTable::seconds(const std::string &name) const
{
    const auto found = m_seconds.find(name);
    if (found == m_seconds.end() || m_failures.count(name)) {
        return std::nullopt;
    }
    return found->second;
}

std::string TimingTable::failure(const std::string &name) const
{
    // A recorded failure comes first, then a known time, which gives the empty string; a name in
    // neither map did not run.
    const auto found = m_failures.find(name);
    return found == m_failures.end() ? (m_seconds.count(name) ? std::string() : std::string("did not run")) : found->second;
}
