/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_SELECTDIALOGTESTHELPERS_H
#define KELMOUSERSQT_SELECTDIALOGTESTHELPERS_H

#include "testdata.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <optional>

// What the person at the screen sees and does in a selection dialog's view.

/// The name column as the view shows it, top to bottom.
inline QStringList shownNames(const QTreeView *view)
{
    const QAbstractItemModel *model = view->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row) {
        texts.append(model->index(row, 0).data().toString());
    }
    return texts;
}

/// The check states of the shown rows, top to bottom; invalid where a row has none.
inline QVariantList shownCheckStates(const QTreeView *view)
{
    const QAbstractItemModel *model = view->model();
    QVariantList states;
    for (int row = 0; row < model->rowCount(); ++row) {
        states.append(model->index(row, 0).data(Qt::CheckStateRole));
    }
    return states;
}

inline QVariantList repeated(int count, const QVariant &value)
{
    QVariantList values;
    for (int i = 0; i < count; ++i) {
        values.append(value);
    }
    return values;
}

/// Whether @p column is as wide as resizing it to its contents makes it.
inline bool columnFitsContents(QTreeView *view, int column)
{
    const int width = view->columnWidth(column);
    view->resizeColumnToContents(column);
    return view->columnWidth(column) == width;
}

inline QModelIndex shownIndex(const QTreeView *view, const QString &name)
{
    return view->model()->index(int(shownNames(view).indexOf(name)), 0);
}

inline QPoint checkBoxCentre(QTreeView *view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view).center();
}

/// Where to click the shown row named @p name: its check box or its text.
enum class Spot { CheckBox, Text };

/// Scrolls the row named @p name into view; @return the point of @p spot, or nothing without such a row.
inline std::optional<QPoint> pointOf(QTreeView *view, const QString &name, Spot spot)
{
    const QModelIndex index = shownIndex(view, name);
    if (!index.isValid()) {
        return std::nullopt;
    }
    view->scrollTo(index);
    if (spot == Spot::CheckBox) {
        return checkBoxCentre(view, index);
    }
    const QRect cell = view->visualRect(index);
    return QPoint(cell.right() - 2, cell.center().y());
}

/// Clicks the check box of the shown row named @p name.
inline bool clickCheckBox(QTreeView *view, const QString &name)
{
    const std::optional<QPoint> point = pointOf(view, name, Spot::CheckBox);
    if (point) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, *point);
    }
    return point.has_value();
}

/// Clicks the row named @p name on its text, which makes it current.
inline bool clickRow(QTreeView *view, const QString &name)
{
    const std::optional<QPoint> point = pointOf(view, name, Spot::Text);
    if (point) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, *point);
    }
    return point.has_value();
}

/// Double-clicks the row named @p name on its text.
inline bool doubleClickRow(QTreeView *view, const QString &name)
{
    const std::optional<QPoint> point = pointOf(view, name, Spot::Text);
    if (point) {
        // As a mouse sends it: QTest's double-click alone lacks the first press.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, *point);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, *point);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, *point);
    }
    return point.has_value();
}

/**
 * Call at the end of a program that typed into a search field. Typing fades
 * the field's clear button in (for 160 ms), and Qt deletes that animation
 * only once it has run out, outliving its field: it must not still run when
 * the program ends, where LeakSanitizer would count it.
 */
inline void letSearchFieldAnimationsEnd()
{
    QTest::qWait(500);
}

/// Chooses the combo box item of @p text, as picking it from the list does.
inline bool chooseItem(QComboBox *comboBox, const QString &text)
{
    const int index = comboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        return false;
    }
    comboBox->setCurrentIndex(index);
    return true;
}

/**
 * A selection dialog shown as a tool opens it, with its widgets at hand and
 * testers on its model and proxy for as long as this lives.
 */
template<typename Dialog, typename Model>
class OpenSelectDialog
{
public:
    OpenSelectDialog(Dialog *dialog, const QString &comboBoxName, const QString &viewName)
        : dialog(dialog)
        , comboBox(dialog->template findChild<QComboBox *>(comboBoxName))
        , lineEdit(dialog->template findChild<QLineEdit *>(QStringLiteral("filterLineEdit")))
        , view(dialog->template findChild<QTreeView *>(viewName))
        , buttonBox(dialog->template findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")))
        , proxy(dialog->template findChild<QSortFilterProxyModel *>())
        , model(proxy ? qobject_cast<Model *>(proxy->sourceModel()) : nullptr)
    {
        if (!comboBox || !lineEdit || !view || !buttonBox || !model || !proxy) {
            qFatal("%s lacks a widget or model of the selection form", dialog->metaObject()->className());
        }
        m_modelTester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m_proxyTester = std::make_unique<QAbstractItemModelTester>(proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog)) {
            qFatal("%s was not shown", dialog->metaObject()->className());
        }
    }

    Dialog *dialog;
    QComboBox *comboBox;
    QLineEdit *lineEdit;
    QTreeView *view;
    QDialogButtonBox *buttonBox;
    QSortFilterProxyModel *proxy;
    Model *model;

private:
    std::unique_ptr<QAbstractItemModelTester> m_modelTester;
    std::unique_ptr<QAbstractItemModelTester> m_proxyTester;
};

#endif
