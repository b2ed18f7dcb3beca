// A small list window over a fixture table, shared by the form framework tests.
#pragma once

#include "QXDFormUnit.h"
#include "QXEditUnit.h"
#include "QXFun.h"
#include "QXQueryModelUnit.h"
#include "QXQueryUnit.h"

#include <QFrame>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

/// QX_TEST_ITEM with rows "001", "002", ... named "项目1", "项目2", ...
inline bool CreateTestItemTable(int rows)
{
    // Fills the table with ids padded to three digits by arg(i, 3, 10, '0'): i = 7 gives "007" and
    // i = 12 gives "012". Each row's name is 项目 plus the unpadded number, and its status is 未审核.
    // The first failed statement returns false and leaves the rows already inserted. A count of
    // zero or less creates an empty table.
    if (!ExecSql(QXDatabaseName, QStringLiteral("CREATE TABLE QX_TEST_ITEM (ITEM_ID TEXT PRIMARY KEY, ITEM_NAME TEXT, "
                                                "STATUS TEXT)")))
        return false;
    for (int i = 1; i <= rows; ++i) {
        if (!ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_TEST_ITEM VALUES (?, ?, '未审核')"),
                     {QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("项目%1").arg(i)}))
            return false;
    }
    return true;
}

/// Gives the current user one rights row on 基本数据录入编辑 / 单位部门资料录入编辑 (2, 4).
inline bool GrantTestRights(const QString &addRight, const QString &editRight)
{
    // Both rights values are bound as given, and the print right is fixed to '否'. The row belongs
    // to CurrentUserID, so it applies only to whichever user is current when it is inserted.
    return ExecSql(QXDatabaseName,
                   QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                                  "PRINT_RIGHT) VALUES (?, 2, 4, ?, ?, '否')"),
                   {CurrentUserID, addRight, editRight});
}

// The test list window. The constructor places a grid, a query model over the base class's Query,
// and two edits inside Panel1, and makes the four record-navigation buttons visible so tests can
// click them. The named flag decides whether FormCreate sets the program names that rights are
// looked up by.
class TTestListForm : public TQXDForm
{
public:
    explicit TTestListForm(QWidget *owner = nullptr, bool named = true) : TQXDForm(owner), m_named(named)
    {
        auto *layout = new QVBoxLayout(Panel1);
        DBGrid = new QTableView(Panel1);
        DBGrid->setObjectName(QStringLiteral("DBGrid"));
        // The model wraps Query before FormCreate opens it, and the grid is the model's parent.
        Model = new TQXQueryModel(Query, DBGrid);
        DBGrid->setModel(Model);
        layout->addWidget(DBGrid);
        Edit1 = new TQXEdit(Panel1);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        layout->addWidget(Edit1);
        Edit2 = new TQXEdit(Panel1);
        Edit2->setObjectName(QStringLiteral("Edit2"));
        layout->addWidget(Edit2);
        for (QToolButton *b : {button_First, button_Prior, button_next, button_Last})
            b->show();
    }

    QTableView *DBGrid = nullptr;
    TQXQueryModel *Model = nullptr;
    TQXEdit *Edit1 = nullptr;
    TQXEdit *Edit2 = nullptr;
    // CreateCount and ShowCount count the FormCreate and FormShow hooks, so tests can check how
    // often each one ran.
    int CreateCount = 0;
    int ShowCount = 0;

protected:
    void FormCreate() override
    {
        // The base FormCreate runs first. This class then adds its program names and sets up the
        // query.
        TQXDForm::FormCreate();
        ++CreateCount;
        if (m_named) {
            ProgramGroupName = QStringLiteral("基本数据录入编辑");
            ProgramName = QStringLiteral("单位部门资料录入编辑");
        }
        Query->SetTableName(QStringLiteral("QX_TEST_ITEM"));
        Query->SetSQL(QStringLiteral("SELECT * FROM QX_TEST_ITEM ORDER BY ITEM_ID"));
        // The grid is given to the query before OpenQuery runs.
        Query->DBGride = DBGrid;
        Query->OpenQuery();
    }
    void FormShow() override
    {
        TQXDForm::FormShow();
        // Counted only after the base FormShow has returned.
        ++ShowCount;
    }

private:
    // False in TNamelessListForm, which leaves ProgramGroupName and ProgramName unset.
    bool m_named;
};

/// A list window that forgets its rights keys.
class TNamelessListForm : public TTestListForm
{
public:
    explicit TNamelessListForm(QWidget *owner = nullptr) : TTestListForm(owner, false) {}
};
