/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_TIMINGTABLE_H
#define KELMOUSERSQT_TIMINGTABLE_H

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

/**
 * A reporter for Google Benchmark that prints nothing: it keeps, for each
 * benchmark by its registered name, the shortest time per iteration of
 * all its repetitions, so that the figures can be set against each other
 * once every benchmark has run. A benchmark that times several things in
 * one run gives each as a counter in seconds, kept as "<name>/<counter>".
 *
 * Progress goes to standard error, one line per benchmark, since the whole
 * run takes minutes.
 */
class TimingTable : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;

    /// @return the seconds per iteration of @p name, or nothing when it
    /// failed or did not run
    std::optional<double> seconds(const std::string &name) const;
    /// @return why @p name has no time, or an empty string
    std::string failure(const std::string &name) const;

private:
    void keep(const std::string &name, double seconds);

    std::map<std::string, double> m_seconds;
    std::map<std::string, std::string> m_failures;
};

#endif
