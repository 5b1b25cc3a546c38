/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "groupnamevalidator.h"

namespace
{
// The longest group name that the system's account tools accept.
const int maxNameLength = 32;
}

GroupNameValidator::GroupNameValidator(const QRegularExpression &expression, QObject *parent)
    : QRegularExpressionValidator(expression, parent)
{
}

GroupNameValidator::~GroupNameValidator() = default;

QValidator::State GroupNameValidator::validate(QString &input, int &pos) const
{
    if (input.size() > maxNameLength) {
        return Invalid;
    }
    return QRegularExpressionValidator::validate(input, pos);
}
