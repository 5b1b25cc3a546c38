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
}

void LimitsTab::showGroup(const GroupInfo &group)
{
    m_itemsModel->setGroup(group);
    ui->subjectLabel->setText(i18nc("@info", "Limits that apply to the group %1", group.name()));
}
