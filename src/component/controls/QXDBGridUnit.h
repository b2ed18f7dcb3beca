// TQXDBGrid: the plain single-header data grid, and TFormMemo, the pop-up that shows a whole memo or picture.
//
// The grid binds, follows its data set and colours its focus as TQXNDBGrid does (TQXCustomDBGrid), draws memo
// cells shortened with "..." and picture cells stretched, and opens the pop-up on a click into such a cell.
// It keeps no layout.
// The data set knows no memo or picture field types (its text fields hold any length), so the window names its
// memo and picture columns in MemoFields and PictureFields.
#pragma once

#include "QXGridBaseUnit.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPlainTextEdit;

/// The memo text shown in a cell: the last character removed, repeatedly, until the text is narrower than the
/// room (cell width less 2 less the width of "..."; at least 2) — always at least one character — then "...".
QString QXMemoCellText(const QString &text, const QFontMetrics &metrics, int cellWidth);

class TQXDBGrid;

/// "Memofield": shows the memo (DBMemo1) or the picture (DBImage1) of a clicked cell; stays on top.
class TFormMemo : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMemo(QWidget *parent = nullptr);

    QPlainTextEdit *DBMemo1 = nullptr;
    QLabel *DBImage1 = nullptr;

    /// Shows a memo field of a grid's current record; text typed into an earlier field is written first.
    void BindMemo(TQXDBGrid *grid, TQXField *field, const QString &caption, bool editable);
    /// Shows a picture field.
    void BindPicture(TQXDBGrid *grid, TQXField *field, const QString &caption);
    /// Unbinds and hides (the grid's data set closed).
    void Unbind();
    TQXField *BoundField() const { return m_field; }
    TQXDBGrid *BoundGrid() const { return m_grid; }
    /// Writes text typed into the memo to the record it was typed for, while that is still current.
    void FlushPendingText();

protected:
    /// Text typed into the memo is written to its record when the memo loses the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<TQXDBGrid> m_grid;
    QPointer<TQXQuery> m_dataSet;
    TQXField *m_field = nullptr;
    TQXBookmark m_record;
    bool m_pending = false;
    bool m_loading = false;
};

/// The pop-up shared by every plain grid (created on the first memo or picture click), or nullptr.
TFormMemo *FormMemo();

class TQXDBGrid : public TQXCustomDBGrid
{
    Q_OBJECT
public:
    explicit TQXDBGrid(QWidget *parent = nullptr);
    ~TQXDBGrid() override;

    /// The pop-up memo may be edited.
    bool MemoEditable = true;
    QStringList MemoFields;
    QStringList PictureFields;

    bool IsMemoField(const TQXField *field) const;
    bool IsPictureField(const TQXField *field) const;
    /// A click into a cell: memo and picture cells open the pop-up.
    void CellClick(const QModelIndex &index);

protected:
    void connectDataSet(TQXQuery *dataSet) override;
    /// Text typed into the pop-up goes into its own record before the grid leaves that record.
    void beforeRecordMove() override;
};
