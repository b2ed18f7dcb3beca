// TQXDForm: the list window over one query (Query) and its data source (DS): add, edit, delete, save, cancel
// and the four navigation buttons act on the query; the window's rights switch the buttons.
//
// Every list window names its program group and program in its create handler and registers itself with
// QX_REGISTER_LIST_WINDOW in its unit; a test walks the register, so a window without rights keys is found
// (it would open with no rights at all).
#pragma once

#include "QXAppUnit.h"
#include "QXFunTypes.h"

#include <QStringList>

#include <functional>

class QFrame;
class TQXDataSource;
class TQXQuery;

class TQXDForm : public TQXAppForm
{
    Q_OBJECT
public:
    explicit TQXDForm(QWidget *owner = nullptr);
    ~TQXDForm() override;

    /// The client area below the tool bar, for the window's grid and controls.
    QFrame *Panel1 = nullptr;
    TQXQuery *Query = nullptr;
    TQXDataSource *DS = nullptr;

    /// The window's own marks of the last add or edit.
    bool Adding = false;
    bool Editing = false;
    /// The head of the window's query text ("SELECT * FROM QX_EMPLOYEE_TABLE ").
    QString SelectClause;
    /// The current ORDER BY clause, with a leading blank.
    QString OrderClause;
    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;
    /// The query that add, edit, delete, save and cancel act on (Query unless the window sets another).
    TQXQuery *WorkQuery = nullptr;
    /// The query of the navigation buttons (Query unless the window sets another).
    TQXQuery *NavDataSet = nullptr;

    virtual void button_addClick();
    virtual void button_editClick();
    virtual void button_deleteClick();
    void button_saveClick() override;
    virtual void button_cancelClick();
    void button_checkClick() override;
    virtual void button_FirstClick();
    virtual void Button_PriorClick();
    virtual void Button_NextClick();
    virtual void button_LastClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction &action) override;
};

using TQXListWindowFactory = std::function<TQXDForm *()>;

/// Registers a list window under its class name; returns true (for the static registration).
bool QXRegisterListWindow(const QString &className, TQXListWindowFactory factory);
/// The registered list windows' class names.
QStringList QXListWindowClasses();
/// Creates each registered list window and lists those whose program group and program are not set or not a
/// program of SYS_PROGRAM_TABLE, with the reason.
QStringList QXListWindowsWithoutProgram();

/// Registers a list window class from its unit.
#define QX_REGISTER_LIST_WINDOW(TWindow)                                                                          \
    namespace {                                                                                                  \
    const bool qxListWindowRegistered_##TWindow =                                                                \
        QXRegisterListWindow(QStringLiteral(#TWindow), [] { return QXCreateForm<TWindow>(nullptr); });           \
    }
