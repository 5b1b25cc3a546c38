/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// kelmo-generate-accounts ACCOUNTS GROUPS MEMBERSHIPS spread|own|shared DIRECTORY
//
// Writes the passwd and group files that the benchmarks and scale tests
// use into DIRECTORY, for a look at them or a run of one's own (see
// AccountGenerator for what they hold).

#include "accountgenerator.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace
{
int usage()
{
    std::fprintf(stderr, "usage: kelmo-generate-accounts ACCOUNTS GROUPS MEMBERSHIPS spread|own|shared DIRECTORY\n");
    return 2;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 5) {
        return usage();
    }
    bool ok[3];
    const int accounts = arguments.at(0).toInt(&ok[0]);
    const int groups = arguments.at(1).toInt(&ok[1]);
    const int memberships = arguments.at(2).toInt(&ok[2]);
    const QString kind = arguments.at(3);
    if (!ok[0] || !ok[1] || !ok[2] || accounts < 0 || groups < 0 || memberships < 0) {
        return usage();
    }
    AccountGenerator::PrimaryGroups primaryGroups;
    if (kind == QLatin1String("spread")) {
        primaryGroups = AccountGenerator::SpreadPrimaryGroups;
    } else if (kind == QLatin1String("own")) {
        primaryGroups = AccountGenerator::OwnPrimaryGroups;
    } else if (kind == QLatin1String("shared")) {
        primaryGroups = AccountGenerator::SharedPrimaryGroup;
    } else {
        return usage();
    }
    if (!AccountGenerator(accounts, groups, memberships, primaryGroups).writeTo(arguments.at(4))) {
        std::fprintf(stderr, "kelmo-generate-accounts: cannot write into %s\n", qPrintable(arguments.at(4)));
        return 1;
    }
    return 0;
}
