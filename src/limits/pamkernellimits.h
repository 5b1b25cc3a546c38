/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_PAMKERNELLIMITS_H
#define KELMOUSERSQT_PAMKERNELLIMITS_H

#include "sessionlimits.h"

#include <QByteArray>

#include <array>

/// The number of rlimit items the module knows (RLIM_NLIMITS on Linux).
constexpr int pamRlimitCount = 16;

/// How many of them a line of the files can name: all but the last, rttime,
/// which only init's limits reset.
constexpr int pamConfigurableRlimitCount = pamRlimitCount - 1;

/// The items' names in the files, by RLIMIT_* index; rttime's is ours.
extern const char *const pamRlimitNames[pamRlimitCount];

/**
 * One soft/hard pair as the module starts from it: init's limit, or the
 * module's built-in value for an item missing there.
 */
struct PamStartLimit {
    enum Origin {
        Unset, ///< neither: the item stays as inherited
        Init, ///< a line of "/proc/1/limits"
        Default, ///< the module's built-in value
    };
    Origin origin = Unset;
    quint64 soft = 0;
    quint64 hard = 0;
};

using PamStartLimits = std::array<PamStartLimit, pamRlimitCount>;

/**
 * The reset of every item to init's limits, as the module's
 * parse_kernel_limits() and init_limits() do it: the columns of
 * "/proc/1/limits" are found by stepping back from the end of each line, the
 * soft nofile is capped at FD_SETSIZE, and the items missing there take the
 * built-in defaults (nice, rtprio and rttime have none).
 */
namespace PamKernelLimits
{
/// Reads @p content, the text of "/proc/1/limits" (empty: the file could not
/// be opened), line by line as @p ruleSet does.
PamStartLimits startLimits(const QByteArray &content, SessionLimits::RuleSet ruleSet);

/// The index (RLIMIT_*) of a name of "/proc/1/limits" such as "Max open
/// files", or -1.
int itemOfKernelName(const QByteArray &name);

/**
 * What the module's value_from_file() takes from @p content, the text of a
 * file such as "/proc/sys/fs/nr_open" (read as @p ruleSet reads it).
 * @return false when that is no number
 */
bool numberFromFile(const QByteArray &content, SessionLimits::RuleSet ruleSet, quint64 &number);
}

#endif
