/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "usernamevalidator.h"

#include "namelength.h"

// Checks user names in two steps: input over 32 characters is refused outright, and anything
// shorter is judged by the expression given at construction.
UserNameValidator::UserNameValidator(const QRegularExpression &expression, QObject *parent)
    : QRegularExpressionValidator(expression, parent)
{
}

UserNameValidator::~UserNameValidator() = default;

QValidator::State UserNameValidator::validate(QString &input, int &pos) const
{
    return validateNameOfMaxLength(*this, input, pos);
}
