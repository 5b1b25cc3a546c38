/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "newaccounttab.h"

#include "ui_newaccounttab.h"
#include "validationstate.h"

#include <KelmoUsersQt/userutils.h>

#include <KLocalizedString>

#include <QFontDatabase>
#include <QRegularExpressionValidator>

namespace
{
// Judges three account fields as they are typed and hashes the password. A changed text goes
// through its field's validator and ValidationState to the label that shows the outcome; a changed
// password or scheme runs showHash(), which reads both widgets afresh. The slots are connected by
// name inside setupUi(), so renaming a slot or its widget cuts the link without a compile error.
enum Scheme {
    Sha512 = 0,
    Gost = 1,
};
}

NewAccountTab::NewAccountTab(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::NewAccountTab)
    , m_userNameValidator(UserUtils::createUserNameValidator(this))
    , m_groupNameValidator(UserUtils::createGroupNameValidator(this))
    , m_gecosValidator(UserUtils::createGecosValidator(this))
{
    ui->setupUi(this);
    // The scheme is stored as item data, so showHash() depends neither on the translated label nor
    // on the item's position. Adding the first item to an empty box also makes it current, which
    // already triggers the index slot.
    ui->schemeComboBox->addItem(i18nc("password hash scheme", "SHA-512"), Sha512);
    ui->schemeComboBox->addItem(i18nc("password hash scheme", "GOST"), Gost);
    ui->hashLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Called by hand so that the labels show the verdict on an empty text before anything is
    // typed.
    on_userNameLineEdit_textChanged(QString());
    on_groupNameLineEdit_textChanged(QString());
    on_gecosLineEdit_textChanged(QString());
    showHash();
}

NewAccountTab::~NewAccountTab()
{
    delete ui;
}

void NewAccountTab::fillExample()
{
    ui->userNameLineEdit->setText(QStringLiteral("jdoe"));
    ui->groupNameLineEdit->setText(QStringLiteral("Developers"));
    ui->gecosLineEdit->setText(QStringLiteral("Jane Doe,Room 12,,"));
    // Chosen before the password is set: on a fresh tab the password is still empty here, so the
    // example is hashed once, by the next line.
    ui->schemeComboBox->setCurrentIndex(ui->schemeComboBox->findData(Sha512));
    ui->passwordLineEdit->setText(QStringLiteral("correct horse"));
}

void NewAccountTab::on_userNameLineEdit_textChanged(const QString &text)
{
    showState(ui->userNameStateLabel, m_userNameValidator, text);
}

void NewAccountTab::on_groupNameLineEdit_textChanged(const QString &text)
{
    showState(ui->groupNameStateLabel, m_groupNameValidator, text);
}

void NewAccountTab::on_gecosLineEdit_textChanged(const QString &text)
{
    showState(ui->gecosStateLabel, m_gecosValidator, text);
}

void NewAccountTab::on_passwordLineEdit_textChanged(const QString &password)
{
    Q_UNUSED(password)
    showHash();
}

void NewAccountTab::on_schemeComboBox_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    showHash();
}

void NewAccountTab::showState(QLabel *label, const QValidator *validator, const QString &text)
{
    label->setText(ValidationState::text(ValidationState::check(validator, text)));
}

void NewAccountTab::showHash()
{
    // Read from the field at the moment of hashing, never copied elsewhere.
    if (ui->passwordLineEdit->text().isEmpty()) {
        ui->hashLabel->setText(i18nc("@info", "Type a password to see its hash; each one gets a fresh salt."));
        return;
    }
    // With no current item the data is invalid and toInt() gives 0, which selects SHA-512.
    const bool gost = ui->schemeComboBox->currentData().toInt() == Gost;
    const QString hash = UserUtils::saltPassword(ui->passwordLineEdit->text(), gost);
    // An empty hash counts as failure and is replaced by a message.
    ui->hashLabel->setText(hash.isEmpty() ? i18nc("@info", "This password could not be hashed with this scheme.") : hash);
}
