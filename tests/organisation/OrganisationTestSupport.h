// Rows the organisation tests start from: the organisation, departments and employees.
#pragma once

#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXTreeViewUnit.h"

#include <QStringList>

/// The child node of a tree item with this caption, or nullptr.
inline TTreeNode *childNamed(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return TQXTreeView::AsNode(parent->child(i));
    return nullptr;
}

/// A department (or the organisation 'G001') with its parent and order.
inline bool addDept(const QString &id, const QString &name, const QString &prior, int order)
{
    return ExecSql(QXDatabaseName,
                   QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) VALUES (?,?,?,?)"),
                   {id, name, prior, order});
}

/// An employee of a department; the record id is made from the employee code.
inline bool addEmployee(const QString &dept, const QString &id, const QString &name)
{
    return ExecSql(QXDatabaseName,
                   QStringLiteral("INSERT INTO QX_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, COMPANY_ID, EMPLOYEE_ID, EMPLOYEE_NAME) "
                                  "VALUES (?,?,?,?)"),
                   {QStringLiteral("2401010000") + id.right(2), dept, id, name});
}

/// The organisation 'G001' named 城东医院, departments 门诊 (001) with 内科 (001001) and 急诊 (002), and
/// one or two employees in each.
inline bool addSampleOrganisation()
{
    CompanyName = QStringLiteral("城东医院");
    return addDept(QStringLiteral("G001"), CompanyName, QStringLiteral("G002"), 1)
           && addDept(QStringLiteral("001"), QStringLiteral("门诊"), QStringLiteral("G001"), 1)
           && addDept(QStringLiteral("001001"), QStringLiteral("内科"), QStringLiteral("001"), 1)
           && addDept(QStringLiteral("002"), QStringLiteral("急诊"), QStringLiteral("G001"), 2)
           && addEmployee(QStringLiteral("G001"), QStringLiteral("00005"), QStringLiteral("院长"))
           && addEmployee(QStringLiteral("001"), QStringLiteral("00003"), QStringLiteral("王五"))
           && addEmployee(QStringLiteral("001001"), QStringLiteral("00001"), QStringLiteral("O'Neil"))
           && addEmployee(QStringLiteral("001001"), QStringLiteral("00004"), QStringLiteral("赵六"))
           && addEmployee(QStringLiteral("002"), QStringLiteral("00002"), QStringLiteral("李四"));
}

/// A user with the given rights on one program of the group 基本数据录入编辑 (PROGRAM_ID 4: departments,
/// 5: employees).
inline bool grantBasicProgram(const QString &user, int programId, const QString &addRight, const QString &printRight,
                              const QString &verifyRight = QStringLiteral("否"))
{
    return ExecSql(QXDatabaseName,
                   QStringLiteral("INSERT OR IGNORE INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) "
                                  "VALUES (?, '张三', '否', '有效')"),
                   {user})
           && ExecSql(QXDatabaseName,
                      QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, "
                                     "PRINT_RIGHT, VERIFY_RIGHT) VALUES (?, 2, ?, ?, '是', ?, ?)"),
                      {user, programId, addRight, printRight, verifyRight});
}

/// The code of every department, with its parent and order, as "code:prior:order" in code order.
inline QString deptRows()
{
    return GetSqlText(QXDatabaseName,
                      QStringLiteral("SELECT group_concat(r, ' ') FROM (SELECT COMPANY_ID || ':' || PRIOR_ID || ':' || ORDER_ID "
                                     "AS r FROM SYS_COMPANY_TABLE ORDER BY COMPANY_ID)"));
}
