// Rows the catalogue tests start from.
#pragma once

#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"
#include "QXTreeViewUnit.h"
#include "SelectMoneyTypeFormUnit.h"

#include "QXTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QtTest>

/// The charge-mode terms, as the main window reads them at start.
inline void setChargeTerms()
{
    MoneyTypeTitle = QStringLiteral("收费类别");
    MoneyItemTitle = QStringLiteral("收费项目");
    MoneyTypeWindowCaption = QStringLiteral("收费类别资料录入编辑");
    MoneyItemWindowCaption = QStringLiteral("收费项目资料录入编辑");
}

/// A category row written directly (audit columns empty).
inline void addMoneyType(const QString &id, const QString &prior, const QString &name, int order)
{
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO QX_MONEY_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME, ORDER_ID) VALUES (?, ?, ?, ?)",
                    {id, prior, name, order}));
}

/// A charge item of a category.
inline void addMoneyItem(const QString &recordId, const QString &typeId, const QString &itemId, const QString &name)
{
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO QX_MONEY_ITEM_TABLE (MONEY_ITEM_RECORD_ID, MONEY_TYPE_ID, MONEY_ITEM_ID, MONEY_ITEM_NAME) "
                    "VALUES (?, ?, ?, ?)",
                    {recordId, typeId, itemId, name}));
}

/// A line that refers to a category in an open bill (QX_SELL_DETAIL_TABLE) or a settlement
/// (QX_SELL_SUM_DETAIL_TABLE); the table is made with its key columns where the schema has none yet.
inline void addCategoryLine(const QString &table, const QString &typeId)
{
    const QString key = table == QLatin1String("QX_SELL_DETAIL_TABLE") ? QStringLiteral("BILL_RECORD_ID")
                                                                        : QStringLiteral("SUM_RECORD_ID");
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT NOT NULL, DETAIL_RECORD_ID TEXT NOT "
                                                   "NULL, MONEY_TYPE_ID TEXT, PRIMARY KEY (%2, DETAIL_RECORD_ID))")
                                        .arg(table, key)));
    QVERIFY(ExecSql(QXDatabaseName,
                    QStringLiteral("INSERT INTO %1 (%2, DETAIL_RECORD_ID, MONEY_TYPE_ID) VALUES ('B1', '1', ?)").arg(table, key),
                    {typeId}));
}

inline void typeText(QWidget *target, const QString &text)
{
    QXTypeText(target, text);
}

inline QString moneyTypeRow(const QString &id)
{
    return GetSqlText(QXDatabaseName,
                      "SELECT PRIOR_ID || '/' || MONEY_TYPE_NAME || '/' || ORDER_ID || '/' || IFNULL(CREATE_NAME, '') || '/' "
                      "|| IFNULL(CREATE_DATE, '') || '/' || IFNULL(EDIT_NAME, '') FROM QX_MONEY_TYPE_TABLE WHERE MONEY_TYPE_ID = ?",
                      {id});
}

inline QString programName(int program)
{
    return GetSqlText(QXDatabaseName, "SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 2 AND PROGRAM_ID = ?",
                      {program});
}

/// The child node of parent with that text, or nullptr.
inline TTreeNode *childNamed(QTreeWidgetItem *parent, const QString &text)
{
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return TQXTreeView::AsNode(parent->child(i));
    return nullptr;
}

/// Selects a node by its path of names from the root, opening the nodes on the way; nullptr when one is missing.
inline TTreeNode *selectPath(TQXTreeView *tree, const QStringList &path)
{
    TTreeNode *node = tree->RootNode();
    for (const QString &name : path) {
        tree->expandItem(node);
        node = childNamed(node, name);
        if (!node)
            return nullptr;
    }
    tree->setCurrentItem(node);
    return node;
}

/// Answers the category chooser shown through the dialog service: the top-level category of that name, 确定.
inline int chooseTopCategory(QDialog *dialog, const QString &name)
{
    auto *chooser = qobject_cast<TSelectMoneyTypeForm *>(dialog);
    chooser->show();
    TTreeNode *root = chooser->QXTreeView->RootNode();
    chooser->QXTreeView->expandItem(root);
    chooser->QXTreeView->setCurrentItem(childNamed(root, name));
    chooser->Button_ok->click();
    return chooser->result();
}
