/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// A fixture test that was registered without FIXTURE: it must not build.
// The test harness_fixture_check_needs_fixture builds it and expects the
// compiler's refusal.

#include "systemfixture.h"

int main()
{
    KELMO_REQUIRE_FIXTURE();
    return 0;
}
