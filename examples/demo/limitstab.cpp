/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "limitstab.h"

#include "limitslinesmodel.h"
#include "limitstablemodel.h"
#include "ui_limitstab.h"

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/userinfo.h>

#include <KLocalizedString>

#include <QHeaderView>

// Keeps one parsed copy of the limits configuration and shows it in two tables: the catalogue
// items with their values for the selected account or group, and the lines as read. reload()
// refills the parser and the table of lines; showUser() and showGroup() look values up in that
// same parser through the item model and set the labels around it. After a reload() the item table
// keeps its old values until one of those two runs again. Options from setSessionOptions()
// likewise wait for the next showUser().
LimitsTab::LimitsTab(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::LimitsTab)
    , m_itemsModel(new LimitsTableModel(&m_limits, this))
    , m_linesModel(new LimitsLinesModel(this))
{
    ui->setupUi(this);
    ui->itemsTreeView->setModel(m_itemsModel);
    ui->linesTreeView->setModel(m_linesModel);
    // The descriptions take what room is left; they are also tool tips.
    ui->itemsTreeView->header()->setStretchLastSection(false);
    ui->itemsTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow setModel(), as a section needs to exist before it gets a mode of its own, and
    // the call above, which sets the mode of all sections and would undo this one.
    ui->itemsTreeView->header()->setSectionResizeMode(LimitsTableModel::DescriptionColumn, QHeaderView::Stretch);
    ui->linesTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Red like any error, whatever the style's palette.
    QPalette palette = ui->errorLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::darkRed);
    ui->errorLabel->setPalette(palette);
}

LimitsTab::~LimitsTab()
{
    delete ui;
}

const LimitsParser &LimitsTab::limits() const
{
    return m_limits;
}

bool LimitsTab::reload()
{
    QString error;
    const bool complete = m_limits.readLimitsConf(error);
    m_linesModel->setLines(m_limits);
    // The lines read before the failure are shown too: they still apply.
    ui->errorLabel->setText(complete ? QString() : i18nc("@info", "The limits could not all be read: %1", error));
    ui->errorLabel->setVisible(!complete);
    return complete;
}

void LimitsTab::showUser(const UserInfo &user)
{
    m_itemsModel->setUser(user);
    ui->subjectLabel->setText(i18nc("@info", "Limits that apply to the account %1", user.name()));
    // Read after setUser(), which works the session out anew; before it, session() would still
    // describe the selection shown last.
    ui->sessionLabel->setText(sessionText(m_itemsModel->session()));
    ui->sessionLabel->setVisible(true);
}

void LimitsTab::showGroup(const GroupInfo &group)
{
    m_itemsModel->setGroup(group);
    ui->subjectLabel->setText(i18nc("@info", "Limits that apply to the group %1", group.name()));
    // pam_limits opens sessions of accounts, not of groups.
    ui->sessionLabel->setVisible(false);
}

void LimitsTab::setSessionOptions(const SessionLimits::Options &options)
{
    m_itemsModel->setSessionOptions(options);
}

QString LimitsTab::sessionText(const SessionLimits &session)
{
    // An invalid result leaves here with its error alone, so the verdict and the rule set below
    // are read from a valid one only.
    if (!session.isValid()) {
        return i18nc("@info", "What pam_limits sets for a session could not be worked out: %1", session.errorString());
    }
    QString text = session.isSessionAllowed()
        ? i18nc("@info %1 is the name of the rules", "pam_limits (%1) allows a session.", SessionLimits::ruleSetName(session.ruleSet()))
        : i18nc("@info %1 is the name of the rules",
                "pam_limits (%1) refuses a session: %2",
                SessionLimits::ruleSetName(session.ruleSet()),
                session.refusalReason());
    const SessionLimits::Source stop = session.stopLine();
    // Added to either verdict: even a session that is allowed can have a line at which the module
    // stops.
    if (stop.kind != SessionLimits::Source::None) {
        text += QLatin1Char(' ') + i18nc("@info", "It stops reading at %1 and sets nothing.", stop.toString());
    }
    return text;
}
