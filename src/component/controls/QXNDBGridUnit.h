// TQXNDBGrid: the data grid of the list, picker, attachment and bill windows.
//
// A TQXCustomDBGrid over the read-only TQXQueryModel of its data set (cells are read and formatted only when they are
// painted, so 100,000 rows scroll cheaply). The window declares its columns once, as a TFieldsDataArray shared
// with its query (never copied), and the grid turns it into captions, visibility, widths and footers ("@Sum",
// "@Count" or a fixed text, in a strip under the rows that moves with the header). Each user's column widths, and
// where the layout table has FIELD_ORDER the column order, are kept per window and grid in a layout table: read
// when the query opens, recorded while the grid has the focus, written (only what changed) when the window goes.
// Money columns are drawn as accounting digit cells (QXMoneyCellUnit).
//
// The grid never edits: values change only through the data set's edit protocol.
#pragma once

#include "QXDataSourceUnit.h"
#include "QXGridBaseUnit.h"
#include "QXMoneyCellUnit.h"
#include "QXQueryModelUnit.h"
#include "QXQueryUnit.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QTableView>

#include <QStyle>
#include <QStyleOptionViewItem>

#include <functional>
#include <memory>

class TQXGridFooterStrip;

class TQXNDBGrid : public TQXCustomDBGrid, public TQXQueryGridLink
{
    Q_OBJECT
public:
    explicit TQXNDBGrid(QWidget *parent = nullptr);

    // ---- Published properties -------------------------------------------------------------------------------
    /// Width changes are being recorded: on while the grid has the focus.
    bool SetColWidthChange = false;

    // ---- Public fields set by the window before the query opens -------------------------------------------
    /// FORM_NAME of the layout rows; empty: the grid keeps no layout.
    QString FormName;
    QString UserID;
    QString DatabaseName = QStringLiteral("QXChargeDataBase");
    QString LayoutTable;
    /// The layout table has FIELD_ORDER: the column order is kept too.
    bool SaveColumnOrder = false;
    bool ColumnsApplied = false;
    /// Set by the restore operations: the layout is then not saved.
    bool LayoutRestored = false;
    /// The rows below the last record are drawn as empty rows (money columns keep their rules).
    bool FillRows = false;

    /// The column settings, shared with the window and its query.
    void SetFieldsData(const TFieldsDataArray &value) { m_fieldsData = value; }
    TFieldsDataArray FieldsData() const { return m_fieldsData; }

    // ---- Operations ----------------------------------------------------------------------------------------------
    /// Applies FieldsData and the saved layout to the columns, once until ColumnsApplied is cleared.
    void ApplyColumnSettings();
    /// Loads the saved layout into the cache unless it is loaded (until SaveLayout or a restore drops it).
    void ReadLayout();
    /// Writes the changed widths (and orders) of the cache to the layout table, then drops the cache.
    void SaveLayout() override;
    /// Deletes the user's layout row of one field; a failure shows "隐藏字段删除过程发生错误".
    void DeleteLayoutField(const QString &fieldName) override;
    /// After "是否恢复默认显示设置", deletes the user's layout rows of this window and grid.
    void RestoreUserLayout();
    /// Deletes this window's and grid's layout rows of every user, without asking.
    void RestoreAllUsersLayout();
    /// The right mouse button offers RestoreUserLayout (the grids of the list and pop-up windows).
    void RestoreLayoutOnRightButton();

    /// The layout cache: six parallel lists (current state, and the snapshot of the table: "1" marks new entries).
    struct TLayoutCache
    {
        QStringList LayoutWidths, LayoutFields, LayoutOrders;
        QStringList SavedWidths, SavedFields, SavedOrders;
    };
    /// The cache, or nullptr while it is dropped.
    const TLayoutCache *LayoutCache() const { return m_cache.get(); }

    // ---- Columns (one per visible field of the data set) ---------------------------------------------------------
    int ColumnCount() const;
    /// The first column of a field (any case), or -1.
    int ColumnOfField(const QString &fieldName) const;
    /// The column's width; a hidden column keeps the width it would have.
    int ColumnWidth(int column) const;
    bool ColumnVisible(int column) const;
    /// The width in pixels of a display width in characters.
    static int PixelsOfChars(int chars);

    // ---- Footers ----------------------------------------------------------------------------------------------------
    bool HasFooters() const { return !m_footers.isEmpty(); }
    /// The computed footer value of a column (sum or count); null when its footer computes none.
    QVariant FooterValue(int column);
    /// The footer text as shown (after the rounding of numeric footers).
    QString FooterText(int column);
    QWidget *FooterStrip() const;
    /// The colour of the footer texts; invalid (the default) takes the palette's text colour.
    void SetFooterFontColor(const QColor &colour);
    /// How many full recounts ran (the footers are summed once per change, never per paint).
    int FooterRecounts() const { return m_recounts; }

    // ---- What the query asks of its grid -------------------------------------------------------------------------
    void MarkColumnWidthsUnchanged() override;
    bool ReadLayout(QList<TQXLayoutRow> &rows) override;
    void ReapplyColumnSettings() override;
    bool HasActiveSums() const override;
    void RecomputeFooters() override;

    /// Paints the footer strip (the strip calls it).
    void paintFooter(QPainter *painter, const QRect &stripRect);
    /// Between these the geometry (header sizes, scroll bars, footers) and the scroll to the current row wait, and
    /// are done once at the end: a reopen's resets and column changes then measure the headers once.
    void BeginGeometryUpdate();
    void EndGeometryUpdate();

    // ---- What the grid draws (the painting uses the same functions) ---------------------------------------------
    /// The text a data cell shows: its display text as elided to the column, or for a money column the digits of
    /// its cells left to right ("-" before red digits).
    QString CellPaintedText(int row, int column) const;
    /// The text a column's footer shows, as CellPaintedText; empty for a hidden column or a blank footer.
    QString FooterPaintedText(int column);

signals:
    /// A mouse button went down on the grid (windows bind the right button to RestoreUserLayout).
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void connectDataSet(TQXQuery *dataSet) override;
    void modelWasReset() override;
    /// The record's row is scrolled into view above the footers, also when it was current already.
    void currentRowSynced(const QModelIndex &target) override { scrollTo(target); }

private:
    friend class TQXGridDelegate;
    struct ColumnState
    {
        int width = -1;
        bool hidden = false;
    };
    struct FooterSlot
    {
        TQXFooterDef def;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    /// What one footer cell draws.
    struct FooterPaint
    {
        enum class Kind { Blank, Text, Money } kind = Kind::Blank;
        QString text;
        TQXMoneyCellPlan plan;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    FooterPaint footerPaint(int column, const QRect &cell, const QFontMetrics &metrics);
    static QRect footerTextRect(const QRect &cell) { return cell.adjusted(2, 0, -3, 0); }
    TQXMoneyCellPlan moneyCellPlan(const TFieldsData &money, const QVariant &value, const QRect &rect,
                                   const QFont &font) const;

    void restoreColumns();
    void setColumnState(int column, int width, bool hidden);
    QString columnKey(int column) const;
    void sectionResized(int logical, int oldSize, int newSize);
    void sectionMoved(int logical, int oldVisual, int newVisual);
    void recordWidths();
    void recordOrders();
    void appendCacheEntry(int column);
    void loadCache(bool byOrder);
    void dropCache() { m_cache.reset(); }
    QString layoutCondition() const;
    void checkLayoutTable() const;
    void markFootersDirty();
    void ensureFooters();
    int footerHeight() const;
    void placeFooter();
    void keepLastRowAboveFooter();
    /// The settings entry of a column that draws digit cells, or nullptr.
    const TFieldsData *moneyEntry(int column) const;
    const TFieldsData *footerEntry(int column) const;

    TFieldsDataArray m_fieldsData;
    std::unique_ptr<TLayoutCache> m_cache;
    QHash<QString, ColumnState> m_columns; // by upper-case field name
    QStringList m_visualOrder;             // field names in the order the user moved them to
    QHash<QString, FooterSlot> m_footers;  // by upper-case field name
    QHash<QString, TQXFooterValue> m_footerValues;
    bool m_footersDirty = true;
    int m_recounts = 0;
    TQXGridFooterStrip *m_footerStrip = nullptr;
    QColor m_footerFontColor;
    bool m_applying = false;
    int m_geometryHeld = 0;
    bool m_geometryPending = false;
    bool m_scrollPending = false;
    int m_scrollRow = -1;
    int m_scrollColumn = -1;
    ScrollHint m_scrollHint = EnsureVisible;
};
