/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "usernamevalidator.h"

namespace
{
// Longer names do not fit the login records (utmp), and the system's account
// tools refuse them.
const int maxNameLength = 32;
}

UserNameValidator::UserNameValidator(const QRegularExpression &expression, QObject *parent)
    : QRegularExpressionValidator(expression, parent)
{
}

UserNameValidator::~UserNameValidator() = default;

QValidator::State UserNameValidator::validate(QString &input, int &pos) const
{
    if (input.size() > maxNameLength) {
        return Invalid;
    }
    return QRegularExpressionValidator::validate(input, pos);
}
