/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_TOOLOUTPUT_H
#define KELMOUSERSQT_TOOLOUTPUT_H

#include <QString>
#include <QStringList>

/**
 * Runs @p program (nm, objdump, …) to completion and returns what it printed
 * on standard output. A tool that cannot run or fails ends the test with
 * qFatal(): without its output the test has nothing to check.
 */
QString toolOutput(const QString &program, const QStringList &arguments);

#endif
