/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_MODELTESTHELPERS_H
#define KELMOUSERSQT_MODELTESTHELPERS_H

#include "systemfixture.h"
#include "testdata.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

/**
 * Makes a small icon theme below @p directory, with one picture for each of
 * @p iconNames, the current theme, so that icons looked up by name are found
 * without the host's themes.
 */
inline bool installIconTheme(const QString &directory, const QStringList &iconNames)
{
    const QString themeName = QStringLiteral("kelmo-test");
    const QDir themeDir(directory + QLatin1Char('/') + themeName);
    if (!themeDir.mkpath(QStringLiteral("16x16/apps"))) {
        return false;
    }
    QFile index(themeDir.filePath(QStringLiteral("index.theme")));
    if (!index.open(QIODevice::WriteOnly) || index.write("[Icon Theme]\nName=kelmo-test\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n") < 0) {
        return false;
    }
    index.close();
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    for (const QString &iconName : iconNames) {
        if (!picture.save(themeDir.filePath(QStringLiteral("16x16/apps/%1.png").arg(iconName)))) {
            return false;
        }
    }
    QIcon::setThemeSearchPaths({directory});
    QIcon::setThemeName(themeName);
    return true;
}

/// The flags of a name cell without and with its check box, and of the other cells.
const Qt::ItemFlags nameFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
const Qt::ItemFlags checkableNameFlags = nameFlags | Qt::ItemIsUserCheckable;
const Qt::ItemFlags tableFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;

/// The keys of @p metaEnum with their values, "Key=0", in declaration order.
inline QStringList enumKeys(const QMetaEnum &metaEnum)
{
    QStringList keys;
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        keys.append(QStringLiteral("%1=%2").arg(QString::fromLatin1(metaEnum.key(i))).arg(metaEnum.value(i)));
    }
    return keys;
}

/// Qt's own checks of the item-model contract, run after every change of @p model.
inline std::unique_ptr<QAbstractItemModelTester> attachTester(QAbstractItemModel *model)
{
    return std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}

/// The display texts of one column, top to bottom.
inline QStringList columnTexts(const QAbstractItemModel &model, int column = 0)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts.append(model.index(row, column).data().toString());
    }
    return texts;
}

/// The first row that displays @p name in column 0, or -1.
inline int rowOf(const QAbstractItemModel &model, const QString &name)
{
    return columnTexts(model).indexOf(name);
}

/// The name cell of the first row that displays @p name, or an invalid index.
inline QModelIndex nameCell(const QAbstractItemModel &model, const QString &name)
{
    return model.index(rowOf(model, name), 0);
}

/// The check state of the first row named @p name, invalid without a check box.
inline QVariant checkState(const QAbstractItemModel &model, const QString &name)
{
    return nameCell(model, name).data(Qt::CheckStateRole);
}

/// The names of the rows whose name cell has no flags at all: the locked ones.
inline QStringList lockedRows(const QAbstractItemModel &model)
{
    QStringList locked;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.flags(model.index(row, 0)) == Qt::NoItemFlags) {
            locked.append(model.index(row, 0).data().toString());
        }
    }
    return locked;
}

/**
 * Records every change notification of a model, so that a test can say
 * which of them an operation sent.
 */
class ModelSignals
{
public:
    explicit ModelSignals(QAbstractItemModel *model)
        : resets(model, &QAbstractItemModel::modelReset)
        , inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , changed(model, &QAbstractItemModel::dataChanged)
        , layoutChanged(model, &QAbstractItemModel::layoutChanged)
    {
    }

    /// The total of all notifications so far.
    int total() const
    {
        return resets.count() + inserted.count() + removed.count() + changed.count() + layoutChanged.count();
    }

    void clear()
    {
        resets.clear();
        inserted.clear();
        removed.clear();
        changed.clear();
        layoutChanged.clear();
    }

    /// QSignalSpy copies the arguments, so it needs their types registered:
    /// call this once before the first spy is made.
    static void registerArgumentTypes()
    {
        qRegisterMetaType<QList<QPersistentModelIndex>>();
        qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    }

    QSignalSpy resets;
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy changed;
    QSignalSpy layoutChanged;
};

/**
 * What each model test program needs before its first function: the
 * argument types of the spies, and an icon theme in @p iconThemeDir with
 * @p iconNames, so that the decorations never come from the host's themes.
 */
inline bool setUpModelTests(const QTemporaryDir &iconThemeDir, const QStringList &iconNames)
{
    ModelSignals::registerArgumentTypes();
    return iconThemeDir.isValid() && installIconTheme(iconThemeDir.path(), iconNames);
}

#endif
