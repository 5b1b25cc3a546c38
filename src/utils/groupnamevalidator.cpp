/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "groupnamevalidator.h"

#include "namelength.h"

// Checks group names by length before pattern: 33 characters are Invalid at once, while up to 32
// go on to the base class's validate().
GroupNameValidator::GroupNameValidator(const QRegularExpression &expression, QObject *parent)
    : QRegularExpressionValidator(expression, parent)
{
}

GroupNameValidator::~GroupNameValidator() = default;

QValidator::State GroupNameValidator::validate(QString &input, int &pos) const
{
    return validateNameOfMaxLength(*this, input, pos);
}
