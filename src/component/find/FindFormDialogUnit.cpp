// The find component.
#include "FindFormDialogUnit.h"

#include "DateFormUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPushButton>

// The dialog owns the form for its lifetime. The form's ValueButton and FieldChange signals are
// handled here.
TCustomFindDialog::TCustomFindDialog(std::unique_ptr<TQXCustomFindForm> form, QObject *parent)
    : QObject(parent), m_form(std::move(form))
{
    connect(m_form.get(), &TQXCustomFindForm::ValueButton, this, &TCustomFindDialog::ValueButtonClick);
    connect(m_form.get(), &TQXCustomFindForm::FieldChange, this, &TCustomFindDialog::FieldChanged);
}

TCustomFindDialog::~TCustomFindDialog() = default;

bool TCustomFindDialog::IsAllData() const
{
    return m_form->AllData;
}

void TCustomFindDialog::SetConnections(const TFindConnectNamearray &relations)
{
    m_form->Connections = relations;
    m_form->Refill = true;
}

// This runs on each Execute, so colour and input-method settings changed between runs reach every
// input of the form.
void TCustomFindDialog::applyInputSettings()
{
    m_form->SqlType = SqlType;
    for (TQXInputControl *input : m_form->Inputs()) {
        input->setColorOnFocus(QColorFromTColor(ColorOnFocus));
        input->setRestColor(QColorFromTColor(ColorNotOnFocus));
        input->setColor(QColorFromTColor(Color));
        input->setImeName(ImeName);
    }
}

void TCustomFindDialog::applyIndexes()
{
    // An out-of-range FieldIndex, such as -1, leaves the field list as the form set it.
    // FieldChanged is called directly so the value list follows the preset field.
    if (FieldIndex >= 0 && FieldIndex < m_form->ComboBox1->count()) {
        m_form->ComboBox1->setCurrentIndex(FieldIndex);
        FieldChanged();
    }
    if (ConnectionIndex >= 0 && ConnectionIndex < m_form->ComboBox2->count())
        m_form->ComboBox2->setCurrentIndex(ConnectionIndex);
}

bool TCustomFindDialog::runForm()
{
    // For example, a Caption of "X" gives the title "X查找窗口".
    m_form->setWindowTitle(Caption + QStringLiteral("查找窗口"));
    m_form->AllDataButton->setVisible(!AllDataText.isEmpty());
    ForceWindowFocus(m_form.get());
    // True only when the form's exec result is 1, the value of QDialog::Accepted.
    return QXExecDialog(m_form.get()) == 1;
}

QFont TCustomFindDialog::pickerFont() const
{
    return QXSongFont();
}

void TCustomFindDialog::ValueButtonClick()
{
    QXGuard([this] {
        TQXCustomFindForm *form = m_form.get();
        // The date picker is checked first, so a field set up for both dates and popup gets the
        // date picker.
        const TFindKindSetup setup = form->CurrentSetup();
        if (setup.DatePicker) {
            TDateForm picker;
            picker.setWindowTitle(QStringLiteral("日期选择窗口"));
            picker.setFont(pickerFont());
            picker.button_ok->setText(QStringLiteral("确认[F3]"));
            picker.button_close->setText(QStringLiteral("关闭[F12]"));
            // F12 clicks the picker's close button. Other keys make the callback return false.
            new TQXKeyPreview(&picker, [&picker](QKeyEvent *k) {
                if (k->key() != Qt::Key_F12)
                    return false;
                picker.button_close->click();
                return true;
            });
            picker.Calendar->setStyleSheet(
                QStringLiteral("QTableView { background-color: %1; }").arg(QColorFromTColor(Color).name()));
            QDate shown;
            // The edit's text presets the calendar only when it parses as a date. Otherwise the
            // picker keeps its own date.
            if (TryTextToDate(form->DateEdit->text(), &shown))
                picker.SetCalendarDate(shown);
            if (QXExecDialog(&picker) == QDialog::Accepted)
                form->DateEdit->setText(DateToText(picker.CalendarDate()));
            return;
        }
        if (!setup.Popup)
            return;
        // ComboBox2 is enabled even when no PopupWindow callback is set.
        if (setup.SetEqual)
            form->ComboBox2->setEnabled(true);
        if (!PopupWindow)
            return;
        // PopupValue starts as the edit's text and PopupID is cleared, so a non-empty PopupID
        // after the callback is taken as a choice, and PopupValue then replaces the text. The
        // field name is passed as a local copy of FindFieldName.
        form->PopupValue = form->DateEdit->text();
        form->PopupID.clear();
        QString fieldName = form->FindFieldName;
        PopupWindow(form->PopupValue, form->PopupID, fieldName);
        if (!form->PopupID.isEmpty())
            form->DateEdit->setText(form->PopupValue);
    });
}

void TCustomFindDialog::FieldChanged()
{
    QXGuard([this] {
        QString fieldName = m_form->FieldSelected();
        // ComboBox3 is cleared and refilled only when a field is selected and SelectSQL is set.
        // Otherwise its old entries stay.
        if (!fieldName.isEmpty() && SelectSQL) {
            m_form->ComboBox3->clear();
            SelectSQL(fieldName, m_form->ComboBox3);
        }
    });
}

// ---------------------------------------------------------------------------------------------------------------

TFindFormDialog::TFindFormDialog(QObject *parent) : TCustomFindDialog(std::make_unique<TQXFindForm>(), parent)
{
    setObjectName(QStringLiteral("FindFormDialog"));
}

TQXFindForm *TFindFormDialog::FindForm() const
{
    // The static_cast holds because the constructor always hands the base a TQXFindForm.
    return static_cast<TQXFindForm *>(m_form.get());
}

void TFindFormDialog::SetFields(const TFieldsDataArray &fields)
{
    // The window is reset before the new fields are stored on the form.
    ResetWindow();
    m_form->Fields = fields;
}

void TFindFormDialog::ResetWindow()
{
    FindForm()->ResetWindow();
}

bool TFindFormDialog::Execute()
{
    applyInputSettings();
    // The lists are rebuilt before the preselection, so that it is not lost on the first show.
    m_form->FormShow();
    applyIndexes();
    return runForm();
}

QStringList TFindFormDialog::GetConditions() const
{
    // The conditions are read from the form as it stands after Execute.
    return FindForm()->Conditions().Fragments();
}

QString TFindFormDialog::GetConditionText() const
{
    return FindForm()->Conditions().Text();
}
