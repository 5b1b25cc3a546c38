/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_USERNAMEVALIDATOR_H
#define KELMOUSERSQT_USERNAMEVALIDATOR_H

#include <QRegularExpressionValidator>

/**
 * Validates user names against a pattern and refuses names longer than
 * 32 characters, even while they are being typed.
 *
 * No Q_OBJECT: it adds no signals, slots or properties, so its meta-object
 * is that of QRegularExpressionValidator.
 */
class UserNameValidator : public QRegularExpressionValidator
{
public:
    UserNameValidator(const QRegularExpression &expression, QObject *parent);
    ~UserNameValidator() override;

    State validate(QString &input, int &pos) const override;
};

#endif
