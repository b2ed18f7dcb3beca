// The grid pick list.
#include "SelectFormUnit.h"

#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXGbkUnit.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Shows the rows of a query in a read-only grid, where the user picks one with OK, Enter, F3 or a
// double-click, or leaves with F12 or Close. On Open, TSelectQuery reads the whole result into
// memory and keeps one display width per column, taken from its longest value. When the window
// shows, TSelectForm passes those widths through FitSelectDisplayWidths and sets the column pixel
// widths from them. CurrentText reads a cell of the current row.
constexpr int FittedWidth = 102;

int roundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}
}

// Scales display widths, counted in characters, toward a total of FittedWidth.
QList<int> FitSelectDisplayWidths(const QList<int> &widths)
{
    QList<int> result = widths;
    const int n = widths.size();
    // An empty list comes back unchanged, which also keeps n from being zero in the divisions
    // below.
    if (n == 0)
        return result;
    int total = 0;
    for (int w : widths)
        total += w;
    // When the total is too narrow, every column grows by one share. For example, [30, 40] sums to
    // 70, so d = round(32 / 2 - 1) = 15, giving [45, 55].
    if (total < FittedWidth) {
        const int d = roundHalfEven(double(FittedWidth - total) / n - 1);
        for (int &w : result)
            w += d;
        return result;
    }
    // When the total is too wide, a is one share of the excess less 1, and wider columns lose
    // more. For example, [60, 80] sums to 140, so a = round(38 / 2 - 1) = 18. Both widths exceed
    // 3a = 54 but not 6a = 108, so each loses 18, giving [42, 62].
    const int a = roundHalfEven(double(total - FittedWidth) / n - 1);
    for (int &w : result) {
        if (w > 10 * a)
            w -= 4 * a;
        else if (w > 8 * a)
            w -= 3 * a;
        else if (w > 6 * a)
            w -= 2 * a;
        else if (w > 3 * a)
            w -= a;
    }
    return result;
}

TSelectQuery::TSelectQuery(QObject *parent) : QAbstractTableModel(parent)
{
}

void TSelectQuery::Open()
{
    // Any earlier result is dropped first.
    Close();
    QSqlQuery q = OpenSql(DatabaseName, SQL, Params);
    const QSqlRecord rec = q.record();
    QVector<TSelectField> fields;
    for (int i = 0; i < rec.count(); ++i) {
        TSelectField f;
        f.FieldName = rec.fieldName(i);
        f.DisplayLabel = f.FieldName;
        fields << f;
    }
    QVector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < fields.size(); ++i) {
            // An SQL NULL is kept as an invalid QVariant, which Text shows as an empty string.
            const QVariant v = q.isNull(i) ? QVariant() : q.value(i);
            row << v;
            // Each column's width becomes the widest of its values as measured by GbkLength, and
            // never falls below the width it started with.
            fields[i].DisplayWidth = qMax(fields[i].DisplayWidth, GbkLength(v.toString()));
        }
        rows << row;
    }
    // The model is reset once, after every row has been read.
    beginResetModel();
    m_fields = fields;
    m_rows = rows;
    m_active = true;
    endResetModel();
}

void TSelectQuery::Close()
{
    // When there is nothing to clear, no reset is signalled.
    if (!m_active && m_fields.isEmpty())
        return;
    beginResetModel();
    m_fields.clear();
    m_rows.clear();
    m_active = false;
    endResetModel();
}

QString TSelectQuery::Text(int row, int field) const
{
    // Out-of-range cells give an empty string, including row -1, which CurrentRow returns when
    // there is no current index.
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return QString();
    const QVariant &v = m_rows[row][field];
    return v.isNull() ? QString() : v.toString();
}

int TSelectQuery::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int TSelectQuery::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_fields.size();
}

QVariant TSelectQuery::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid())
        return Text(index.row(), index.column());
    return QVariant();
}

QVariant TSelectQuery::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_fields.size() ? m_fields[section].DisplayLabel : QString();
    return QVariant();
}

void TSelectQuery::FieldsChanged()
{
    // Asks the views to reread every horizontal header after the field list has been changed in
    // place.
    if (!m_fields.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, m_fields.size() - 1);
}

TSelectForm::TSelectForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SelectForm"));
    setWindowTitle(QStringLiteral("数据选择窗口"));
    setFont(QXSongFont());
    createControls();
    resize(660, 384);
    // FormKeyDown is handed to a TQXKeyPreview on this window.
    new TQXKeyPreview(this, [this](QKeyEvent *k) { return FormKeyDown(k); });
}

TSelectForm::~TSelectForm()
{
    Query_Select->Close();
}

void TSelectForm::createControls()
{
    Query_Select = new TSelectQuery(this);
    Query_Select->setObjectName(QStringLiteral("Query_Select"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setModel(Query_Select);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setTabKeyNavigation(false);
    DBGrid->setShowGrid(true);
    DBGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid->horizontalHeader()->setHighlightSections(false);
    DBGrid->verticalHeader()->setDefaultSectionSize(DBGrid->fontMetrics().height() + 4);
    DBGrid->verticalHeader()->setFixedWidth(12);
    DBGrid->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; }")
                              .arg(QColorFromTColor(16761414).name()));
    SetGridColor(16750539);
    connect(DBGrid, &QTableView::doubleClicked, this, &TSelectForm::DBGridDblClick);
    layout->addWidget(DBGrid, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(46);
    layout->addWidget(Panel1);

    Button_OK = new QPushButton(QStringLiteral("确认[F3]"), Panel1);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setGeometry(250, 12, 75, 25);
    Button_OK->setDefault(true);
    connect(Button_OK, &QPushButton::clicked, this, &TSelectForm::Button_OKClick);

    Button_Cancel = new QPushButton(QStringLiteral("关闭[F12]"), Panel1);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    Button_Cancel->setGeometry(325, 12, 75, 25);
    Button_Cancel->setAutoDefault(false);
    connect(Button_Cancel, &QPushButton::clicked, this, &TSelectForm::Button_CancelClick);
}

void TSelectForm::SetGridColor(TColor color)
{
    QPalette pal = DBGrid->palette();
    pal.setColor(QPalette::Base, QColorFromTColor(color));
    pal.setColor(QPalette::Highlight, Qt::black);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    DBGrid->setPalette(pal);
}

int TSelectForm::CurrentRow() const
{
    const QModelIndex i = DBGrid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString TSelectForm::CurrentText(int field) const
{
    return Query_Select->Text(CurrentRow(), field);
}

void TSelectForm::fitColumns()
{
    QList<int> widths;
    for (int i = 0; i < Query_Select->FieldCount(); ++i)
        widths << Query_Select->Field(i).DisplayWidth;
    widths = FitSelectDisplayWidths(widths);
    // Widths are in characters. For example, 42 characters with a 7-pixel '0' become 42 * 7 + 4 =
    // 298 pixels, and no column gets less than 8 pixels.
    const int charWidth = DBGrid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < widths.size(); ++i) {
        // The fitted widths are written back to the fields, and FieldsChanged then announces the
        // change.
        Query_Select->Field(i).DisplayWidth = widths[i];
        DBGrid->setColumnWidth(i, qMax(8, widths[i] * charWidth + 4));
    }
    Query_Select->FieldsChanged();
}

void TSelectForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QXGuard([this] {
        fitColumns();
        // Selects the first row when no row is current, so an immediate OK picks a record.
        if (Query_Select->RecordCount() > 0 && !DBGrid->currentIndex().isValid())
            DBGrid->setCurrentIndex(Query_Select->index(0, 0));
        DBGrid->setFocus();
    });
}

bool TSelectForm::FormKeyDown(QKeyEvent *key)
{
    switch (key->key()) {
    // F3 and Enter accept even with no rows, in which case CurrentText returns an empty string.
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        done(QDialog::Accepted);
        return true;
    case Qt::Key_F12:
        done(QDialog::Rejected);
        return true;
    default:
        return false;
    }
}

void TSelectForm::Button_OKClick()
{
    QXGuard([this] { done(QDialog::Accepted); });
}

void TSelectForm::Button_CancelClick()
{
    QXGuard([this] { done(QDialog::Rejected); });
}

void TSelectForm::DBGridDblClick()
{
    QXGuard([this] {
        // A double-click on an empty grid does nothing; otherwise it acts like OK.
        if (Query_Select->RecordCount() > 0)
            Button_OK->click();
    });
}
