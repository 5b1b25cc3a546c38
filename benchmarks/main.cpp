/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// kelmo-benchmarks: every benchmark of the library, run over generated
// account databases inside the test harness's namespace (nsrun),
// and one table of the figures, each set against its reference of the same
// run. "./dev.sh bench" builds and runs it.

#include "benchmarks.h"
#include "timingtable.h"

#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/limitsparser.h>
#include <KelmoUsersQt/userlistmodel.h>

#include "systemfixture.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Runs the registered benchmarks, gathers their times in a TimingTable and turns them into rows of
// measurement, reference, ratio and verdict. The executable also serves as its own child: an
// option as the first argument makes main() take one measurement and return, and memoryFigure()
// and sessionLimitsMemory() start such children and parse the numbers they print. The row
// functions find their times by benchmark name, so those names must agree with the registered
// ones. Benchmarks::install() puts an account database in place and remembers the last one it
// wrote.
const char memoryOption[] = "--memory";
}

// VmHWM is the kernel's high-water mark of the resident set. It does not fall when memory is
// freed, so the difference of two readings is the growth of the peak, not of the present use. The
// result is -1 if the file does not open or has no such line.
qint64 Benchmarks::peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // Without the multiline option "^" would match only at the start of the whole file, and the
    // line stands in the middle of it.
    const QRegularExpression peak(QStringLiteral("^VmHWM:\\s*(\\d+) kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = peak.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

namespace
{
using Benchmarks::peakResidentKiB;

// In a fresh process, so that no earlier benchmark's heap hides or adds to
// the growth: the application is up, then both models load.
int measureMemory()
{
    // The baseline has to be read before the models are constructed, and the second reading right
    // after them, so that the difference holds what their constructors load.
    const qint64 baseline = peakResidentKiB();
    const UserListModel users;
    const GroupListModel groups;
    const qint64 peak = peakResidentKiB();
    // memoryFigure() reads this line by position: baseline and peak in KiB, then the rows of the
    // users. A change of the order or the separators has to be made there too.
    std::printf("%lld %lld %d %d\n", baseline, peak, users.rowCount(), groups.rowCount());
    // A status other than 0 makes the parent drop the figure, so a reading of -1 does not reach
    // the table as a number.
    return baseline < 0 || peak < 0 ? 1 : 0;
}

struct MemoryFigure {
    double baselineMiB = 0;
    double growthMiB = 0;
    int rows = 0;
};

// The child reports what the bound is made of along with its peaks, because the bound depends on
// the file and on the answer. The goal is a growth below the bound.
struct SessionLimitsMemory {
    double growthKiB = 0;
    double boundKiB = 0;
};

// In a fresh child too: the peak of one answer over the 50 MiB file,
// against four times its longest line and what the answer holds.
std::optional<SessionLimitsMemory> sessionLimitsMemory()
{
    if (!Benchmarks::installLargeLimitsFile()) {
        return std::nullopt;
    }
    QProcess child;
    // The child's messages go straight to the error output of this process and stay out of the
    // standard output, which is parsed below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(Benchmarks::sessionLimitsMemoryOption)});
    // -1 waits without a time limit, so a slow machine does not lose the figure. A child that
    // could not be started makes the wait return false.
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        return std::nullopt;
    }
    // simplified() removes the newline at the end and joins runs of white space, so that the split
    // gives the bare numbers.
    const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    if (fields.size() < 4) {
        return std::nullopt;
    }
    SessionLimitsMemory figure;
    figure.growthKiB = fields.at(1).toDouble() - fields.at(0).toDouble();
    // The last two fields are in bytes, the bound in KiB. A longest line of 1048576 bytes and an
    // answer of 2048 give (4 × 1048576 + 2048) / 1024 = 4098 KiB.
    figure.boundKiB = (4 * fields.at(2).toDouble() + fields.at(3).toDouble()) / 1024;
    return figure;
}

std::optional<MemoryFigure> memoryFigure()
{
    if (!Benchmarks::install(Benchmarks::memoryDatabase())) {
        return std::nullopt;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(memoryOption)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        return std::nullopt;
    }
    // The split relies on the single spaces that measureMemory() prints. The newline stays on the
    // fourth field, which is not read here.
    const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
    if (fields.size() < 3) {
        return std::nullopt;
    }
    MemoryFigure figure;
    // From KiB to MiB: a baseline of 51200 and a peak of 81920 give 50 MiB and a growth of 30 MiB.
    figure.baselineMiB = fields.at(0).toDouble() / 1024;
    figure.growthMiB = (fields.at(1).toDouble() - fields.at(0).toDouble()) / 1024;
    figure.rows = fields.at(2).toInt();
    return figure;
}

// The file repeats the line for each processor, and the first match names the machine. An
// architecture whose cpuinfo has no "model name" line gets "unknown", as does a file that does not
// open.
QString cpuModel()
{
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly)) {
        const QRegularExpression model(QStringLiteral("^model name\\s*:\\s*(.*)$"), QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = model.match(QString::fromLatin1(cpuinfo.readAll()));
        if (match.hasMatch()) {
            return match.captured(1).trimmed();
        }
    }
    return QStringLiteral("unknown");
}

// Below 10 ms three decimals are kept, so that short times can still be told apart: 0.00234 s
// becomes "2.340 ms", 0.0234 s becomes "23.4 ms".
QString milliseconds(double seconds)
{
    return QStringLiteral("%1 ms").arg(seconds * 1e3, 0, 'f', seconds < 0.01 ? 3 : 1);
}

QString microseconds(double seconds)
{
    return QStringLiteral("%1 µs").arg(seconds * 1e6, 0, 'f', seconds < 1e-5 ? 3 : 1);
}

// The goal itself still passes. Rows that promise "< 1" therefore hand in 0.999 instead of 1. A
// ratio that is not a number fails the comparison and gives "NO".
QString verdict(double ratio, double goal)
{
    return ratio <= goal ? QStringLiteral("yes") : QStringLiteral("NO");
}

// Keeps all rows as finished text until print(), because the width of a column is known only when
// its longest cell is.
class Table
{
public:
    explicit Table(const TimingTable &timings)
        : m_timings(timings)
    {
    }

    // Every row gets exactly five cells, in the order of the header in print(), which reads each
    // row by the header's columns. A row without a ratio shows "n/a".
    void add(const QString &figure, const QString &measured, const QString &against, std::optional<double> ratio, const QString &goal)
    {
        m_rows.append({figure, measured, against, ratio ? QString::number(*ratio, 'f', 2) : QStringLiteral("n/a"), goal});
    }

    // A row for a figure whose times did not all come.
    void addMissing(const QString &figure, const std::string &name)
    {
        // @p name is the benchmark whose failure the TimingTable is asked for, so the row gives
        // the reason where the measurement would stand.
        add(figure, QStringLiteral("not measured: %1").arg(QString::fromStdString(m_timings.failure(name))), QString(), std::nullopt, QString());
    }

    void print() const
    {
        const QStringList header = {QStringLiteral("Figure"),
                                    QStringLiteral("Measured"),
                                    QStringLiteral("Against"),
                                    QStringLiteral("Ratio"),
                                    QStringLiteral("Goal met")};
        QList<int> widths;
        // Widths count the characters of the QString, not the bytes of its UTF-8 form, so "µ" and
        // "≤" take one place each and the columns stay in line.
        for (int column = 0; column < header.size(); ++column) {
            int width = header.at(column).size();
            for (const QStringList &row : m_rows) {
                width = std::max(width, int(row.at(column).size()));
            }
            widths.append(width);
        }
        printRow(header, widths);
        QStringList rule;
        for (int width : std::as_const(widths)) {
            rule.append(QString(width, QLatin1Char('-')));
        }
        printRow(rule, widths);
        for (const QStringList &row : m_rows) {
            printRow(row, widths);
        }
    }

private:
    static void printRow(const QStringList &cells, const QList<int> &widths)
    {
        QStringList padded;
        for (int column = 0; column < cells.size(); ++column) {
            padded.append(cells.at(column).leftJustified(widths.at(column)));
        }
        std::printf("| %s |\n", padded.join(QStringLiteral(" | ")).toUtf8().constData());
    }

    // Only a reference: the TimingTable has to outlive the table.
    const TimingTable &m_timings;
    QList<QStringList> m_rows;
};

// The smallest and the largest case of a series, for the row that holds how
// its cost grows against how the floor grows.
class GrowthSpan
{
public:
    void note(double cost, double floor, const QString &label)
    {
        // The first case stays and the last one is overwritten by each call, so a series has to be
        // noted from its smallest case to its largest.
        if (!m_first) {
            m_first = Point{cost, floor, label};
        }
        m_last = Point{cost, floor, label};
    }

    // @p figure takes the two labels; @p goal the verdict.
    void addRow(Table &table, const QString &figure, double bound, const QString &goal) const
    {
        // No case at all, or only one, shows no growth, and the row is left out. Testing m_first
        // first also guards the accesses after it, since note() sets both points together.
        if (!m_first || m_first->label == m_last->label) {
            return;
        }
        // A cost from 10 to 100 ms grows × 10, a floor from 5 to 40 ms grows × 8. The ratio is 10
        // / 8 = 1.25, which misses a bound of 1.1: the cost grows faster than the reading of the
        // files.
        const double costGrowth = m_last->cost / m_first->cost;
        const double floorGrowth = m_last->floor / m_first->floor;
        table.add(figure.arg(m_first->label, m_last->label),
                  QStringLiteral("cost × %1").arg(costGrowth, 0, 'f', 1),
                  QStringLiteral("floor × %1").arg(floorGrowth, 0, 'f', 1),
                  costGrowth / floorGrowth,
                  goal.arg(verdict(costGrowth / floorGrowth, bound)));
    }

private:
    struct Point {
        double cost;
        double floor;
        QString label;
    };
    std::optional<Point> m_first;
    std::optional<Point> m_last;
};

// Declared ahead, because addGroupLoadingRows() calls it before its definition.
void addPairRow(Table &table,
                const TimingTable &timings,
                const QString &figure,
                const std::string &measuredName,
                const std::string &againstName,
                const QString &measuredLabel,
                const QString &againstLabel,
                double divisor,
                std::optional<double> goal);

// One row for each loading case, then a comparison with reading record by record, then the growth
// over the series. A case that lacks one of its three times becomes a "not measured" row and takes
// no part in the growth.
void addLoadingRows(Table &table, const TimingTable &timings)
{
    GrowthSpan growth;
    for (const Benchmarks::LoadingCase &loadingCase : Benchmarks::loadingCases()) {
        const bool spread = loadingCase.primaryGroups == AccountGenerator::SpreadPrimaryGroups;
        const bool own = loadingCase.primaryGroups == AccountGenerator::OwnPrimaryGroups;
        const QString figure = QStringLiteral("Loading %1 accounts, G = %2, k = %3%4")
                                   .arg(loadingCase.accounts)
                                   .arg(loadingCase.groups)
                                   .arg(loadingCase.memberships)
                                   .arg(spread    ? QString()
                                            : own ? QStringLiteral(", an own primary group each")
                                                  : QStringLiteral(", one shared primary group"));
        const auto floor = timings.seconds("load/floor/" + loadingCase.label);
        const auto users = timings.seconds("load/users/" + loadingCase.label);
        const auto groups = timings.seconds("load/groups/" + loadingCase.label);
        if (!floor || !users || !groups) {
            table.addMissing(figure, "load/users/" + loadingCase.label);
            continue;
        }
        // Both lists together are set against one floor. Users in 12 ms and groups in 8 ms over a
        // floor of 10 ms give 2, which meets the bound of 2 but would miss the 1.2 of the own
        // groups.
        const double cost = *users + *groups;
        // Own groups are the common layout, and where the group file is read
        // once for all accounts they cost next to nothing above the floor.
        const double bound = own ? 1.2 : 2;
        table.add(figure,
                  QStringLiteral("users %1 + groups %2").arg(milliseconds(*users), milliseconds(*groups)),
                  QStringLiteral("floor %1").arg(milliseconds(*floor)),
                  cost / *floor,
                  QStringLiteral("≤ %1: %2").arg(bound).arg(verdict(cost / *floor, bound)));
        // Only cases of one layout enter the growth, otherwise it would mix the effect of the
        // layout with that of the size. GrowthSpan takes them in the order of loadingCases(),
        // which has to be ascending.
        if (spread) {
            growth.note(cost, *floor, QString::number(loadingCase.accounts));
        }
    }
    const Benchmarks::LoadingCase &smallest = Benchmarks::loadingCases().front();
    const auto recordByRecord = timings.seconds("load/recordByRecord/" + smallest.label);
    const auto smallestFloor = timings.seconds("load/floor/" + smallest.label);
    // This row is for comparison only, so it is left out without a "not measured" row if a time is
    // missing.
    if (recordByRecord && smallestFloor) {
        table.add(QStringLiteral("For comparison: %1 accounts record by record (UserInfo::getUser per line)").arg(smallest.accounts),
                  QStringLiteral("users %1").arg(milliseconds(*recordByRecord)),
                  QStringLiteral("floor %1").arg(milliseconds(*smallestFloor)),
                  *recordByRecord / *smallestFloor,
                  QStringLiteral("report"));
    }
    growth.addRow(table, QStringLiteral("Loading growth, %1 → %2 accounts"), 1.1, QStringLiteral("≤ 1 (within 10 %): %1"));
}

// GroupListModel alone against reading the two files that its listing reads.
void addGroupLoadingRows(Table &table, const TimingTable &timings)
{
    for (const Benchmarks::LoadingCase &loadingCase : Benchmarks::groupLoadingCases()) {
        const bool own = loadingCase.primaryGroups == AccountGenerator::OwnPrimaryGroups;
        // With own primary groups each account brings one more group: 100 groups and 1000 accounts
        // make 1100 in the title of the row.
        const int groups = loadingCase.groups + (own ? loadingCase.accounts : 0);
        addPairRow(table,
                   timings,
                   QStringLiteral("GroupListModel, %1 groups, %2 accounts, k = %3%4")
                       .arg(groups)
                       .arg(loadingCase.accounts)
                       .arg(loadingCase.memberships)
                       .arg(own ? QStringLiteral(", an own primary group each") : QString()),
                   "groups/model/" + loadingCase.label,
                   "groups/floor/" + loadingCase.label,
                   QStringLiteral("model:"),
                   QStringLiteral("both files read once:"),
                   1,
                   1.2);
    }
}

// The first listing of a process over one huge line, against reading both
// files once; the growth row holds the time to the line's length.
void addHugeLineRows(Table &table, const TimingTable &timings)
{
    GrowthSpan growth;
    for (const std::string &label : Benchmarks::hugeLineLabels()) {
        // The label carries both the kind and the size. "5000-gecos" would give a GECOS row of
        // size "5000"; a label without a hyphen is taken whole as the size, since substr() then
        // runs to the end.
        const bool gecos = label.find("gecos") != std::string::npos;
        const QString size = QString::fromStdString(label.substr(0, label.find('-')));
        const QString figure = gecos ? QStringLiteral("First UserInfo::getUsers() of a process, a GECOS field of %1 bytes").arg(size)
                                     : QStringLiteral("First GroupInfo::getGroups() of a process, one group of %1 members").arg(size);
        const auto first = timings.seconds("huge/first/" + label);
        const auto floor = timings.seconds("huge/floor/" + label);
        if (!first || !floor) {
            table.addMissing(figure, first ? "huge/floor/" + label : "huge/first/" + label);
            continue;
        }
        table.add(figure,
                  QStringLiteral("%1 %2").arg(gecos ? QStringLiteral("getUsers") : QStringLiteral("getGroups"), milliseconds(*first)),
                  QStringLiteral("both files read once %1").arg(milliseconds(*floor)),
                  *first / *floor,
                  QStringLiteral("report"));
        // The GECOS lines time getUsers(), the others getGroups(). Only the latter form the series
        // whose growth is held below.
        if (!gecos) {
            growth.note(*first, *floor, size);
        }
    }
    growth.addRow(table, QStringLiteral("First getGroups() growth, %1 → %2 members"), 1.5, QStringLiteral("≤ 1.5: %1"));
}

void addMemoryRow(Table &table, const std::optional<MemoryFigure> &memory)
{
    const QString figure = QStringLiteral("Peak memory, loading 10000 accounts, one shared primary group");
    if (!memory) {
        table.add(figure, QStringLiteral("not measured"), QString(), std::nullopt, QString());
        return;
    }
    // The limit of 64 MiB serves as the reference, so the ratio is the share of it in use: a
    // growth of 32 MiB gives 0.50. The title is fixed text and has to follow
    // Benchmarks::memoryDatabase() if that changes.
    table.add(figure,
              QStringLiteral("%1 MiB above a baseline of %2 MiB").arg(memory->growthMiB, 0, 'f', 1).arg(memory->baselineMiB, 0, 'f', 1),
              QStringLiteral("64 MiB"),
              memory->growthMiB / 64,
              QStringLiteral("< 1: %1").arg(verdict(memory->growthMiB / 64, 0.999)));
}

void addFilterRow(Table &table, const TimingTable &timings)
{
    const std::vector<int> &counts = Benchmarks::filterRowCounts();
    // The first and the last count are taken as the smallest and the largest, so the list must not
    // be empty and has to be ascending.
    const int small = counts.front();
    const int large = counts.back();
    const auto smallCycle = timings.seconds("filter/cycle/" + std::to_string(small));
    const auto largeCycle = timings.seconds("filter/cycle/" + std::to_string(large));
    const QString figure = QStringLiteral("Filter cycle (all six filters), per row");
    if (!smallCycle || !largeCycle) {
        table.addMissing(figure, "filter/cycle/" + std::to_string(large));
        return;
    }
    // Per row, a cost that is linear in the rows gives a ratio near 1. 2 ms over 1000 rows are 2
    // µs, 30 ms over 10000 rows are 3 µs, and the ratio of 1.5 shows the extra cost of the larger
    // model.
    const double smallPerRow = *smallCycle / small;
    const double largePerRow = *largeCycle / large;
    table.add(figure,
              QStringLiteral("%1 rows: %2").arg(large).arg(microseconds(largePerRow)),
              QStringLiteral("%1 rows: %2").arg(small).arg(microseconds(smallPerRow)),
              largePerRow / smallPerRow,
              QStringLiteral("flat: report"));
}

// Sets one benchmark against another. @p divisor only scales the times that are shown, for a
// benchmark that does several units of work in one run; it cancels out of the ratio. Without a @p
// goal the row reports and passes no verdict. If both times are missing, the row gives the failure
// of the measured one.
void addPairRow(Table &table,
                const TimingTable &timings,
                const QString &figure,
                const std::string &measuredName,
                const std::string &againstName,
                const QString &measuredLabel,
                const QString &againstLabel,
                double divisor,
                std::optional<double> goal)
{
    const auto measured = timings.seconds(measuredName);
    const auto against = timings.seconds(againstName);
    if (!measured || !against) {
        table.addMissing(figure, measured ? againstName : measuredName);
        return;
    }
    // Each side picks its unit for itself after the division, so one row may show "500.0 µs"
    // against "2.000 ms".
    const auto format = [](double seconds) {
        return seconds < 1e-3 ? microseconds(seconds) : milliseconds(seconds);
    };
    const double ratio = *measured / *against;
    table.add(figure,
              QStringLiteral("%1 %2").arg(measuredLabel, format(*measured / divisor)),
              QStringLiteral("%1 %2").arg(againstLabel, format(*against / divisor)),
              ratio,
              goal ? QStringLiteral("≤ %1: %2").arg(*goal).arg(verdict(ratio, *goal)) : QStringLiteral("report"));
}

// Each step of the select dialog over the files alone against the same step
// with a private nscd: the ratio is what the daemon saves. A session that
// failed says why in its own name.
void addDialogRows(Table &table, const TimingTable &timings)
{
    for (const Benchmarks::DialogStep &step : Benchmarks::dialogSteps()) {
        const QString figure = QStringLiteral("UserSelectDialog for a group, 10000 accounts: %1").arg(QString::fromUtf8(step.figure));
        bool measured = true;
        // The mode is a std::string, so that it can be joined to the literals below with "+". Once
        // a mode has failed, the flag stops the next lookup, and a step gets one "not measured"
        // row at most.
        for (const std::string mode : {"files", "nscd"}) {
            if (measured && !timings.seconds("dialog/" + mode + '/' + step.name)) {
                table.addMissing(figure, "dialog/" + mode);
                measured = false;
            }
        }
        if (!measured) {
            continue;
        }
        // The files are the measured side and the daemon the reference, so a ratio of 3 means that
        // the step takes three times as long without nscd.
        addPairRow(table,
                   timings,
                   figure,
                   "dialog/files/" + std::string(step.name),
                   "dialog/nscd/" + std::string(step.name),
                   QStringLiteral("files:"),
                   QStringLiteral("nscd:"),
                   1,
                   std::nullopt);
    }
}

// Beside a real directory (slapd, sssd): loading the lists of 1,000 local
// accounts against the floor in the same configuration, and the member
// dialog of the directory group of 5,000 members against the dialog of a
// local group of as many members over as many rows.
void addDirectoryRows(Table &table, const TimingTable &timings)
{
    // The first of each pair ends the benchmark names, the second is the text for the reader.
    const std::pair<const char *, const char *> configurations[] = {
        {"sssd-cold", "sssd, cold cache"},
        {"sssd-warm", "sssd, warm cache"},
        {"nscd", "nscd in front of sssd"},
    };
    for (const auto &[label, description] : configurations) {
        const std::string suffix = std::string("/") + label;
        const QString where = QString::fromUtf8(description);
        const QString figure = QStringLiteral("Loading 1000 local accounts beside a directory of 50000 (%1)").arg(where);
        const auto floor = timings.seconds("directory/floor" + suffix);
        const auto users = timings.seconds("directory/users" + suffix);
        const auto groups = timings.seconds("directory/groups" + suffix);
        if (!floor || !users || !groups) {
            table.addMissing(figure, "directory/users" + suffix);
        } else {
            const double cost = *users + *groups;
            table.add(figure,
                      QStringLiteral("users %1 + groups %2").arg(milliseconds(*users), milliseconds(*groups)),
                      QStringLiteral("floor %1").arg(milliseconds(*floor)),
                      cost / *floor,
                      QStringLiteral("≤ 1.2: %1").arg(verdict(cost / *floor, 1.2)));
        }
        // Stands outside the branch above, so the dialog gets its row even where the loading times
        // are missing.
        addPairRow(table,
                   timings,
                   QStringLiteral("UserSelectDialog for the directory group of 5000 members (%1)").arg(where),
                   "directory/dialog" + suffix,
                   "directory/dialog-local" + suffix,
                   QStringLiteral("directory group:"),
                   QStringLiteral("local group of 5000:"),
                   1,
                   std::string(label) == "sssd-warm" ? std::optional<double>(1.5) : std::nullopt);
    }
}

// The TimingTable keeps a counter under the name of its benchmark and a slash, so seconds()
// returns a plain count here, not a time. A missing value shows as "?" and does not drop the row:
// 4000 lookups in 0.0123 s read "4000 lookups, 12.3 ms".
QString lookupsAndTime(const TimingTable &timings, const std::string &name, const std::string &counter)
{
    const auto lookups = timings.seconds(name + '/' + counter);
    const auto seconds = timings.seconds(name);
    return QStringLiteral("%1 lookups, %2").arg(lookups ? QString::number(*lookups, 'f', 0) : QStringLiteral("?"), seconds ? milliseconds(*seconds) : QStringLiteral("?"));
}

// Each opening of the dialog for a group over the files against the plain
// opening, by passwd lookups: a layout more is two lookups per row more.
// Ctrl+A and a repaint of the header with every row selected against the
// rows they select.
void addOpeningRows(Table &table, const TimingTable &timings)
{
    const QString prefix = QStringLiteral("UserSelectDialog for a group, 2000 accounts, files: ");
    const std::vector<Benchmarks::OpeningStep> &steps = Benchmarks::openingSteps();
    // The first step has to be the plain opening, since every step, itself included, is set
    // against it. Its own row therefore shows a ratio of 1.
    const std::string plain = "opening/" + std::string(steps.front().name);
    const auto plainLookups = timings.seconds(plain + "/lookups");
    for (const Benchmarks::OpeningStep &step : steps) {
        const QString figure = prefix + QString::fromUtf8(step.figure);
        const std::string name = "opening/" + std::string(step.name);
        const auto lookups = timings.seconds(name + "/lookups");
        if (!lookups || !plainLookups || !timings.seconds(name)) {
            table.addMissing(figure, lookups ? plain : name);
            continue;
        }
        // The ratio is of lookups, not of times, because a count does not swing with the load of
        // the machine. 4100 against 4000 gives 1.025 and passes; one more lookup for every two,
        // 6000, gives 1.5 and fails.
        const double ratio = *lookups / *plainLookups;
        table.add(figure,
                  lookupsAndTime(timings, name, "lookups"),
                  QStringLiteral("plain: %1").arg(lookupsAndTime(timings, plain, "lookups")),
                  ratio,
                  QStringLiteral("lookups ≤ 1.05: %1").arg(verdict(ratio, 1.05)));
    }
    const std::string selectAll = "opening/select-all";
    const auto selectLookups = timings.seconds(selectAll + "/lookups");
    const auto headerLookups = timings.seconds(selectAll + "/header-lookups");
    const auto headerSeconds = timings.seconds(selectAll + "/header");
    // The time of Ctrl+A itself is not asked for here: lookupsAndTime() shows "?" in its place if
    // it is missing.
    if (!selectLookups || !headerLookups || !headerSeconds) {
        table.addMissing(prefix + QStringLiteral("Ctrl+A"), selectAll);
        return;
    }
    // 2000 / 50 = 40 accounts are left out of the count, so 1960 rows remain, and 3920 lookups
    // would be 2.00 per row. The number is written out here and has to follow the database of the
    // opening benchmarks.
    const double rows = 2000 - 2000 / 50;
    table.add(prefix + QStringLiteral("Ctrl+A, to the paint"),
              lookupsAndTime(timings, selectAll, "lookups"),
              QStringLiteral("%1 rows").arg(rows),
              *selectLookups / rows,
              QStringLiteral("lookups per row: report"));
    table.add(prefix + QStringLiteral("header repaint, every row selected"),
              QStringLiteral("%1 lookups, %2").arg(*headerLookups, 0, 'f', 0).arg(milliseconds(*headerSeconds)),
              QStringLiteral("%1 rows").arg(rows),
              *headerLookups / rows,
              QStringLiteral("lookups per row: report"));
}

// The two timing rows do not depend on @p memory. If the child gave no figure, only the last row
// says "not measured".
void addSessionLimitsRows(Table &table, const TimingTable &timings, const std::optional<SessionLimitsMemory> &memory)
{
    addPairRow(table,
               timings,
               QStringLiteral("SessionLimits::forUser, 1000 drop-ins of 100 lines"),
               "sessionlimits/forUser/dropins",
               "sessionlimits/fgets/dropins",
               QStringLiteral("forUser:"),
               QStringLiteral("fgets loop:"),
               1,
               3);
    addPairRow(table,
               timings,
               QStringLiteral("SessionLimits::forUser, one 50 MiB limits.conf"),
               "sessionlimits/forUser/large",
               "sessionlimits/fgets/large",
               QStringLiteral("forUser:"),
               QStringLiteral("fgets loop:"),
               1,
               3);
    const QString figure = QStringLiteral("Peak memory, SessionLimits::forUser over the 50 MiB file (longest line 1 MiB)");
    if (!memory) {
        table.add(figure, QStringLiteral("not measured"), QString(), std::nullopt, QString());
        return;
    }
    const double ratio = memory->growthKiB / memory->boundKiB;
    table.add(figure,
              QStringLiteral("%1 KiB").arg(memory->growthKiB, 0, 'f', 0),
              QStringLiteral("4 × longest line + answer: %1 KiB").arg(memory->boundKiB, 0, 'f', 0),
              ratio,
              QStringLiteral("< 1: %1").arg(verdict(ratio, 0.999)));
}

// The order of the calls is the order of the rows. Nothing is printed until all of them are in,
// then the machine's line and the table follow.
void printTable(const TimingTable &timings, const std::optional<MemoryFigure> &memory, const std::optional<SessionLimitsMemory> &sessionMemory)
{
    Table table(timings);
    addLoadingRows(table, timings);
    addGroupLoadingRows(table, timings);
    addHugeLineRows(table, timings);
    addMemoryRow(table, memory);
    addFilterRow(table, timings);
    addPairRow(table,
               timings,
               QStringLiteral("Crop widget repaint, default dialog size"),
               "crop/repaint/6000x4000",
               "crop/repaint/600x400",
               QStringLiteral("6000 × 4000:"),
               QStringLiteral("600 × 400:"),
               1,
               1.5);
    addPairRow(table,
               timings,
               QStringLiteral("Crop widget drag step (move + repaint)"),
               "crop/drag/6000x4000",
               "crop/drag/600x400",
               QStringLiteral("6000 × 4000:"),
               QStringLiteral("600 × 400:"),
               1,
               1.5);
    addPairRow(table,
               timings,
               QStringLiteral("saltPassword, per hash"),
               "hash/gost",
               "hash/sha512",
               QStringLiteral("GOST:"),
               QStringLiteral("SHA-512:"),
               1,
               std::nullopt);
    addPairRow(table,
               timings,
               QStringLiteral("PasswordHasher::system().hash(), Debian's password stack, per hash"),
               "hash/system",
               "hash/sha512",
               QStringLiteral("yescrypt, cost 5:"),
               QStringLiteral("saltPassword SHA-512:"),
               1,
               std::nullopt);
    addPairRow(table,
               timings,
               QStringLiteral("PasswordHasher gost-yescrypt, per hash"),
               "hash/gost-yescrypt",
               "hash/gost",
               QStringLiteral("gost-yescrypt:"),
               QStringLiteral("saltPassword GOST:"),
               1,
               std::nullopt);
    // The number of items is the divisor of both sides, which turns the time of a whole run into
    // the time per lookup: 2 ms over 20 items show as 100.0 µs. The ratio is still that of the
    // whole runs.
    const double items = LimitsParser::availableItems().size();
    addPairRow(table,
               timings,
               QStringLiteral("LimitsParser::getItem over 1000 lines, per lookup (%1 items)").arg(items),
               "limits/getItem",
               "limits/onePass",
               QStringLiteral("getItem:"),
               QStringLiteral("one pass over the lines:"),
               items,
               std::nullopt);
    addPairRow(table,
               timings,
               QStringLiteral("UserListModel::flags, repaint of 30 rows of 10000"),
               "flags/repaint/group",
               "flags/repaint/plain",
               QStringLiteral("model for a group:"),
               QStringLiteral("model without a group:"),
               1,
               std::nullopt);
    addSessionLimitsRows(table, timings, sessionMemory);
    addDialogRows(table, timings);
    addDirectoryRows(table, timings);
    addOpeningRows(table, timings);

    std::printf("kelmo-benchmarks on %d cores, %s\n\n", QThread::idealThreadCount(), qPrintable(cpuModel()));
    table.print();
}
}

namespace Benchmarks
{
bool install(const AccountGenerator &generator)
{
    return install(generator.passwd(), generator.group());
}

// Writes both files only if they differ from the last pair written here, so benchmarks that share
// a database can each call it. The memory covers only what went through this function, and a false
// result means that the files may be in any state.
bool install(const QByteArray &passwd, const QByteArray &group)
{
    static QByteArray installed;
    // The null byte marks where passwd ends, so that two pairs cannot look alike when text moves
    // from one file to the other. It also keeps the content from ever being empty, so a cleared
    // memory matches nothing.
    const QByteArray content = passwd + '\0' + group;
    if (content == installed) {
        return true;
    }
    // Forgotten before the first write: if a later step fails, the next call writes everything
    // again and does not take a half-written pair for an installed one.
    installed.clear();
    if (!SystemFixture::reset() || !SystemFixture::writePasswd(passwd) || !SystemFixture::writeGroup(group)) {
        return false;
    }
    installed = content;
    return true;
}
}

int main(int argc, char **argv)
{
    // Widgets and icons without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Has to be set before the QApplication is constructed, which chooses its platform plugin
        // then. A value from the environment is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    if (!SystemFixture::isActive()) {
        std::fprintf(stderr, "kelmo-benchmarks: %s\n", qPrintable(SystemFixture::inactiveReason()));
        return 77;
    }
    // Beside a directory, only its own rows ask it (LdapDirectory::
    // askDirectory()): every other figure is of the files alone.
    qunsetenv("KELMO_DIRECTORY");
    if (!SystemFixture::reset()) {
        return 1;
    }
    // The child modes come after the QApplication, so that their baseline includes it, and before
    // benchmark::Initialize(), so that the benchmark library does not get to see these options.
    if (argc > 1 && std::strcmp(argv[1], memoryOption) == 0) {
        return measureMemory();
    }
    // This mode needs an argument of its own, hence two besides the program name. Without it the
    // run goes on as an ordinary one.
    if (argc > 2 && std::strcmp(argv[1], Benchmarks::firstListingOption) == 0) {
        return Benchmarks::measureFirstListing(argv[2]);
    }
    if (argc > 1 && std::strcmp(argv[1], Benchmarks::sessionLimitsMemoryOption) == 0) {
        return Benchmarks::measureSessionLimitsMemory();
    }
    if (argc > 1 && std::strcmp(argv[1], Benchmarks::dialogSessionOption) == 0) {
        return Benchmarks::runDialogSession();
    }

    // The repetitions of all benchmarks in random order, so that a change in
    // the machine's load during the run falls on a figure and its reference
    // alike; a flag on the command line still wins.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char *> arguments(argv, argv + argc);
    // Placed right after the program name and before the flags of the user: flags are read in
    // order, and the later one of the same name holds.
    arguments.insert(arguments.begin() + 1, interleave);
    int argumentCount = int(arguments.size());
    benchmark::Initialize(&argumentCount, arguments.data());
    // Registration has to come before RunSpecifiedBenchmarks(), which runs only what is known by
    // then.
    Benchmarks::registerAccountBenchmarks();
    Benchmarks::registerDialogBenchmarks();
    Benchmarks::registerDirectoryBenchmarks();
    Benchmarks::registerIconBenchmarks();
    Benchmarks::registerUtilityBenchmarks();
    Benchmarks::registerSessionLimitsBenchmarks();

    TimingTable timings;
    // The TimingTable is passed as the reporter, so it receives the results during the run and can
    // be asked for them afterwards.
    benchmark::RunSpecifiedBenchmarks(&timings);
    // The children start only when all benchmarks are done, so they do not compete with a timing
    // for the processor.
    const std::optional<MemoryFigure> memory = memoryFigure();
    const std::optional<SessionLimitsMemory> sessionMemory = sessionLimitsMemory();
    benchmark::Shutdown();

    printTable(timings, memory, sessionMemory);
    SystemFixture::reset();
    // A "NO" or a "not measured" in the table does not change the exit status. A caller who wants
    // the verdicts has to read the table.
    return 0;
}
