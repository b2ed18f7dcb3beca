// The find component of the list windows: it owns its find window, keeps the conditions between uses,
// answers the value button (date picker or the caller's pop-up) and the choice of a field.
#pragma once

#include "QXFindFormUnit.h"
#include "QxComponentFileUnit.h"

#include <QObject>
#include <functional>
#include <memory>

class QComboBox;

/// The caller's pop-up: Value is the editor's text, ID comes back empty; a non-empty ID makes Value the
/// editor's text.
using TPopupWindowEvent = std::function<void(QString &Value, QString &ID, QString &FieldName)>;
/// Fills the value list of a kind-S field; Value is the field's name.
using TNoSElectSQLEvent = std::function<void(QString &Value, QComboBox *ComboBox)>;

/// What both find components share: the published settings, the events and the handlers of the window.
class TCustomFindDialog : public QObject
{
    Q_OBJECT
public:
    ~TCustomFindDialog() override;

    /// The window caption is Caption + "查找窗口".
    QString Caption;
    TSqlType SqlType = TSqlType::urStandard;
    TColor Color = 0xFFFFFF;
    TColor ColorOnFocus = 0xFFFF00;
    TColor ColorNotOnFocus = 0xFFFFFF;
    QString ImeName;
    /// Field and relation chosen at Execute; -1 = none.
    int FieldIndex = -1;
    int ConnectionIndex = -1;
    TLanguage Language = TLanguage::GB;
    TPopupWindowEvent PopupWindow;
    TNoSElectSQLEvent SelectSQL;
    /// When not empty the button 全部数据 is shown.
    QString AllDataText;

    /// The user chose 全部数据 (no filter).
    bool IsAllData() const;
    /// Replaces the relations.
    void SetConnections(const TFindConnectNamearray &relations);
    TQXCustomFindForm *Form() const { return m_form.get(); }

public slots:
    /// The value button of DateEdit (or Enter in it): the date picker, or the caller's pop-up.
    void ValueButtonClick();
    /// The user chose a field: the window applies its kind; kind S asks SelectSQL for the choices.
    void FieldChanged();

protected:
    TCustomFindDialog(std::unique_ptr<TQXCustomFindForm> form, QObject *parent);
    /// Colours and input method of the seven inputs.
    void applyInputSettings();
    void applyIndexes();
    /// Caption, 全部数据 and the modal run; true for result 1.
    bool runForm();
    /// The font of the date picker (the single-condition window follows Language).
    virtual QFont pickerFont() const;

    std::unique_ptr<TQXCustomFindForm> m_form;
};

/// The multi-condition find component.
class TFindFormDialog : public TCustomFindDialog
{
    Q_OBJECT
public:
    explicit TFindFormDialog(QObject *parent = nullptr);

    TQXFindForm *FindForm() const;
    /// ResetWindow, then keeps the definitions; the field list is rebuilt at the next show.
    void SetFields(const TFieldsDataArray &fields);
    /// Empties the lists, editors and conditions.
    void ResetWindow();
    /// Shows the window modally; true when it closed by OK or 全部数据.
    bool Execute();
    /// The SQL fragments in order; every one after the first begins with " and " or " or ".
    QStringList GetConditions() const;
    /// The readable lines joined without separator.
    QString GetConditionText() const;
};
