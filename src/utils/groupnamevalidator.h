/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_GROUPNAMEVALIDATOR_H
#define KELMOUSERSQT_GROUPNAMEVALIDATOR_H

#include <QRegularExpressionValidator>

/**
 * Validates group names against a pattern and refuses names longer than
 * 32 characters, even while they are being typed.
 *
 * No Q_OBJECT: it adds no signals, slots or properties, so its meta-object
 * is that of QRegularExpressionValidator.
 */
class GroupNameValidator : public QRegularExpressionValidator
{
public:
    GroupNameValidator(const QRegularExpression &expression, QObject *parent);
    ~GroupNameValidator() override;

    State validate(QString &input, int &pos) const override;
};

#endif
