/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/usericondialog.h>
#include <KelmoUsersQt/userutils.h>

#include "iconselectwidget.h"
#include "ui_usericondialog.h"

#include <KLocalizedString>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>

UserIconDialog::UserIconDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::UserIconDialog)
    , m_iconWidget(nullptr)
{
    ui->setupUi(this);

    m_iconWidget = new IconSelectWidget(this);
    auto *previewLayout = new QHBoxLayout;
    previewLayout->addWidget(m_iconWidget);
    ui->previewFrame->setLayout(previewLayout);

    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);

    connect(ui->rotateClockwiseButton, &QToolButton::clicked, m_iconWidget, &IconSelectWidget::rotateClockwise);
    connect(ui->rotateCounterClockwiseButton, &QToolButton::clicked, m_iconWidget, &IconSelectWidget::rotateCounterClockwise);
    connect(ui->horizontalMirrorButton, &QToolButton::clicked, m_iconWidget, &IconSelectWidget::horizontalMirror);
    connect(ui->verticalMirrorButton, &QToolButton::clicked, m_iconWidget, &IconSelectWidget::verticalMirror);
    connect(ui->selectAllButton, &QToolButton::clicked, m_iconWidget, &IconSelectWidget::selectAll);
}

UserIconDialog::~UserIconDialog()
{
    delete ui;
}

void UserIconDialog::setPixmap(const QPixmap &pixmap)
{
    m_iconWidget->setImage(pixmap.toImage());
    enableOk();
}

QPixmap UserIconDialog::selectedPixmap() const
{
    return m_iconWidget->selectedPixmap();
}

void UserIconDialog::on_fileButton_clicked(bool checked)
{
    Q_UNUSED(checked)
    const QString fileName =
        QFileDialog::getOpenFileName(this, i18n("Select Image"), UserUtils::userIconPath(), i18n("Images (*.png *.xpm *.jpg *.jpeg *.icon *.svg)"));
    if (fileName.isEmpty()) {
        return;
    }
    m_iconWidget->loadImage(fileName);
    // Even for a file that turned out unreadable: the choice was made.
    enableOk();
}

void UserIconDialog::on_clipboardButton_clicked()
{
    const QClipboard *clipboard = QApplication::clipboard();
    const QMimeData *mimeData = clipboard->mimeData(QClipboard::Clipboard);
    if (!mimeData || !mimeData->hasImage()) {
        return;
    }
    m_iconWidget->setImage(clipboard->image(QClipboard::Clipboard));
    enableOk();
}

void UserIconDialog::enableOk()
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
}
