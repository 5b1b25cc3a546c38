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

#include <dlfcn.h>

namespace
{
// Checks names and GECOS text as they are typed and hashes a password with the scheme chosen in a
// combo box. The numbers below are the data of the combo box's entries; showMethod() and
// hashWithScheme() read them back, so the entries can stand in another order and LibgostGost can
// be left out. The constructor finds the system's method and looks for libgost before addSchemes()
// uses both. The slots named on_ are connected by name in setupUi(), without a connect() here.
// showHash() passes the field's text to hashWithScheme() and shows the result.
enum Scheme {
    Sha512 = 0,
    LibgostGost = 1,
    System = 2,
    GostYescrypt = 3,
};

// As the library looks for it, through the dynamic loader's search path.
bool isLibgostInstalled()
{
    // RTLD_LOCAL keeps the library's symbols from resolving those of libraries loaded later.
    void *library = dlopen("libgost.so.2", RTLD_LAZY | RTLD_LOCAL);
    // The handle is tested first, as dlsym() with a null one can search the whole program instead.
    // A library of that name without gost_crypt counts as not installed.
    const bool installed = library && dlsym(library, "gost_crypt");
    if (library) {
        // Only the answer is kept, so the library is closed once the symbol has been looked up;
        // dlclose() must not get a null handle.
        dlclose(library);
    }
    return installed;
}

QString costText(const PasswordHasher &hasher)
{
    // 0 stands for no cost of its own, not for a cheap hash; a hasher with cost 8 gives "cost 8".
    return hasher.cost() == 0 ? i18nc("@info password hash cost", "libxcrypt's default cost") : i18nc("@info password hash cost", "cost %1", hasher.cost());
}
}

NewAccountTab::NewAccountTab(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::NewAccountTab)
    , m_userNameValidator(UserUtils::createUserNameValidator(this))
    , m_groupNameValidator(UserUtils::createGroupNameValidator(this))
    , m_gecosValidator(UserUtils::createGecosValidator(this))
    , m_systemHasher(PasswordHasher::system())
    , m_libgostInstalled(isLibgostInstalled())
{
    ui->setupUi(this);
    addSchemes();
    ui->hashLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Fields that start empty send no textChanged, so the three slots are called by hand to give
    // each state label its first text.
    on_userNameLineEdit_textChanged(QString());
    on_groupNameLineEdit_textChanged(QString());
    on_gecosLineEdit_textChanged(QString());
    showMethod();
    showHash();
}

NewAccountTab::~NewAccountTab()
{
    delete ui;
}

void NewAccountTab::addSchemes()
{
    // The first entry added to an empty combo box becomes the current one, which makes the
    // system's method the default. The slots are connected by now, so this can already run
    // showMethod() and showHash().
    ui->schemeComboBox->addItem(i18nc("password hash scheme", "System: %1", m_systemHasher.methodName()), System);
    ui->schemeComboBox->addItem(i18nc("password hash scheme", "GOST: gost-yescrypt"), GostYescrypt);
    ui->schemeComboBox->addItem(i18nc("password hash scheme", "SHA-512"), Sha512);
    // No Debian release ships one, and no login verifies its hashes.
    if (m_libgostInstalled) {
        ui->schemeComboBox->addItem(i18nc("password hash scheme", "GOST: libgost.so.2"), LibgostGost);
    }
}

void NewAccountTab::fillExample()
{
    ui->userNameLineEdit->setText(QStringLiteral("jdoe"));
    ui->groupNameLineEdit->setText(QStringLiteral("Developers"));
    ui->gecosLineEdit->setText(QStringLiteral("Jane Doe,Room 12,,"));
    // Looked up by data because number and position differ: System is 2 but is added first, at
    // index 0.
    ui->schemeComboBox->setCurrentIndex(ui->schemeComboBox->findData(System));
    ui->passwordLineEdit->setText(QStringLiteral("correct horse"));
    // Has to come after setText(), whose textChanged slot replaces the label with the hint.
    showHash();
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
    // A hash shown for the text before would be taken for this one's.
    Q_UNUSED(password)
    ui->hashLabel->setText(i18nc("@info", "Type a password and press Hash; each hash gets a fresh salt."));
}

void NewAccountTab::on_passwordLineEdit_returnPressed()
{
    showHash();
}

void NewAccountTab::on_hashButton_clicked()
{
    showHash();
}

void NewAccountTab::on_schemeComboBox_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    showMethod();
    // Hashes again at once, so that the label does not keep a hash of the scheme chosen before;
    // with an empty field it shows the hint.
    showHash();
}

void NewAccountTab::showState(QLabel *label, const QValidator *validator, const QString &text)
{
    label->setText(ValidationState::text(ValidationState::check(validator, text)));
}

void NewAccountTab::showMethod()
{
    QString text;
    // Without a current entry currentData() is invalid and toInt() gives 0, which is Sha512.
    switch (ui->schemeComboBox->currentData().toInt()) {
    case System:
        text = m_systemHasher.origin().isEmpty()
            ? i18nc("@info",
                    "%1 at %2, libxcrypt's preferred method: no pam_unix line for passwd could be read.",
                    m_systemHasher.methodName(),
                    costText(m_systemHasher))
            : i18nc("@info", "%1 at %2, as passwd hashes: pam_unix at %3.", m_systemHasher.methodName(), costText(m_systemHasher), m_systemHasher.origin());
        break;
    case GostYescrypt:
        text = i18nc("@info", "yescrypt, then GOST R 34.11-2012 (Streebog), which pam_unix verifies at login.");
        break;
    case Sha512:
        text = i18nc("@info", "SHA-512 crypt at 5000 rounds, which guessing gets through far faster than yescrypt.");
        break;
    case LibgostGost:
        text = i18nc("@info", "The scheme of libgost.so.2: no login on Debian verifies it, and an account given such a hash cannot log in.");
        break;
    }
    // Added to the text of whichever scheme is current, to explain why the list has one entry
    // less.
    if (!m_libgostInstalled) {
        text += QLatin1Char(' ')
            + i18nc("@info", "The $gost12512hash$ scheme is not offered: no libgost.so.2 is installed here, and no login on Debian would verify its hashes.");
    }
    ui->methodLabel->setText(text);
}

QString NewAccountTab::hashWithScheme(const QString &password) const
{
    switch (ui->schemeComboBox->currentData().toInt()) {
    case System:
        return m_systemHasher.hash(password);
    case GostYescrypt:
        return PasswordHasher(PasswordHasher::GostYescrypt).hash(password);
    case LibgostGost:
        return UserUtils::saltPassword(password, true);
    }
    // Serves Sha512 and any number without a case above. The flag alone separates the two
    // saltPassword() calls: true for libgost's scheme, false for SHA-512.
    return UserUtils::saltPassword(password, false);
}

void NewAccountTab::showHash()
{
    // Read from the field at the moment of hashing, never copied elsewhere.
    if (ui->passwordLineEdit->text().isEmpty()) {
        ui->hashLabel->setText(i18nc("@info", "Type a password and press Hash; each hash gets a fresh salt."));
        return;
    }
    const QString hash = hashWithScheme(ui->passwordLineEdit->text());
    // An empty result is taken as failure whichever scheme was used, so the label is not left
    // blank.
    ui->hashLabel->setText(hash.isEmpty() ? i18nc("@info", "This password could not be hashed with this scheme.") : hash);
}
