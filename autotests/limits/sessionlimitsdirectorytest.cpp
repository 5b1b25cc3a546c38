/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// The comparison with the system's own pam_limits.so over accounts and
// groups of a real directory: the rows of addDirectoryRows(), with the
// machinery of sessionlimitsdifferentialtest.cpp.
#define KELMO_DIFFERENTIAL_OVER_DIRECTORY
#include "sessionlimitsdifferentialtest.cpp"
