// TQXDBGrid and the memo pop-up TFormMemo.
#include "QXDBGridUnit.h"

#include "QXGuardUnit.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A single function-local QPointer holds the pop-up that every grid shares. The QPointer turns
// null once the dialog is deleted, for example by the deleteLater queued on quit. After that,
// FormMemo() returns nullptr and the next memo or picture click creates a new dialog.
QPointer<TFormMemo> &formMemoSlot()
{
    static QPointer<TFormMemo> form;
    return form;
}

// A null value yields a null QImage. Otherwise QImage::loadFromData detects the format from the
// bytes themselves. Bytes it cannot decode also leave the image null, and callers check for that
// before drawing.
QImage pictureOf(const QVariant &value)
{
    QImage image;
    if (!value.isNull())
        image.loadFromData(value.toByteArray());
    return image;
}

} // namespace

QString QXMemoCellText(const QString &text, const QFontMetrics &metrics, int cellWidth)
{
    // The room is the cell width less 2 less the width of "...", but never below 2. For example, a
    // 40 px cell with a 9 px "..." leaves 29 px, and characters are chopped until the text is
    // under 29 px wide.
    const int room = qMax(2, cellWidth - 2 - metrics.horizontalAdvance(QStringLiteral("...")));
    QString shown = text;
    // The do-while always chops at least once, even when the whole text already fits, so every
    // memo cell ends in "...". Empty or one-character text comes back as "..." alone.
    do {
        shown.chop(1);
    } while (!shown.isEmpty() && metrics.horizontalAdvance(shown) >= room);
    return shown + QStringLiteral("...");
}

// ---- The pop-up --------------------------------------------------------------------------------------------

TFormMemo *FormMemo()
{
    return formMemoSlot().data();
}

// The grid creates the dialog without a parent, so it is a top-level window kept above the others.
// The text edit and the label share one layout, and only one of them is visible at a time.
TFormMemo::TFormMemo(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormMemo"));
    setWindowTitle(QStringLiteral("Memofield"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBImage1 = new QLabel(this);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setScaledContents(true);
    layout->addWidget(DBMemo1);
    layout->addWidget(DBImage1);
    DBImage1->hide();
    resize(461, 161);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Only typing sets m_pending. Programmatic loads set m_loading around setPlainText and clear,
    // so loading a field never counts as an edit.
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_pending = true;
    });
    DBMemo1->installEventFilter(this);
}

bool TFormMemo::eventFilter(QObject *watched, QEvent *event)
{
    // Losing focus is the pop-up's own moment to write the text. The base filter still runs, so
    // the edit receives its FocusOut as usual.
    if (watched == DBMemo1 && event->type() == QEvent::FocusOut)
        QXGuard([this] { FlushPendingText(); });
    return QDialog::eventFilter(watched, event);
}

void TFormMemo::FlushPendingText()
{
    if (!m_pending)
        return;
    // m_pending is cleared before the checks. Text that can no longer be written, because the
    // record moved or the data set closed, is therefore dropped rather than kept for a later
    // record.
    m_pending = false;
    // The text belongs to the record it was typed for; it never goes into another one.
    if (!m_dataSet || !m_dataSet->Active() || !m_field || m_dataSet->IsEmpty()
        || m_dataSet->GetBookmark().id != m_record.id)
        return;
    if (!m_dataSet->IsEditing())
        m_dataSet->Edit();
    m_field->SetAsString(DBMemo1->toPlainText());
}

void TFormMemo::BindMemo(TQXDBGrid *grid, TQXField *field, const QString &caption, bool editable)
{
    // The old binding is compared before the members are overwritten. A flush happens only when
    // the field, the data set or the current record differs from the stored ones. CellClick has
    // already flushed before it calls here.
    if (m_field && (m_field != field || m_dataSet != grid->DataSet() || m_dataSet->GetBookmark().id != m_record.id))
        FlushPendingText();
    m_grid = grid;
    m_dataSet = grid->DataSet();
    m_field = field;
    // FlushPendingText compares this bookmark id with the data set's current one before it writes
    // anything.
    m_record = m_dataSet->GetBookmark();
    setWindowTitle(caption);
    DBImage1->hide();
    m_loading = true;
    DBMemo1->setPlainText(field->AsString());
    m_loading = false;
    m_pending = false;
    DBMemo1->setFont(grid->font());
    // A disabled edit takes no typing, so a read-only memo never sets m_pending.
    DBMemo1->setEnabled(editable);
    DBMemo1->show();
    show();
    raise();
}

void TFormMemo::BindPicture(TQXDBGrid *grid, TQXField *field, const QString &caption)
{
    // The flush is unconditional because a picture cannot be edited. m_record is left unchanged,
    // and the label scales the image to its size.
    FlushPendingText();
    m_grid = grid;
    m_dataSet = grid->DataSet();
    m_field = field;
    setWindowTitle(caption);
    DBMemo1->hide();
    DBImage1->setPixmap(QPixmap::fromImage(pictureOf(field->Value())));
    DBImage1->show();
    show();
    raise();
}

void TFormMemo::Unbind()
{
    // m_pending is cleared first, so unbinding never writes the text out.
    m_pending = false;
    m_field = nullptr;
    m_dataSet = nullptr;
    m_grid = nullptr;
    m_loading = true;
    DBMemo1->clear();
    m_loading = false;
    DBImage1->clear();
    hide();
}

// ---- Cell painting -------------------------------------------------------------------------------------------

class TQXDBGridDelegate : public TQXGridCellDelegate
{
public:
    explicit TQXDBGridDelegate(TQXDBGrid *grid) : TQXGridCellDelegate(grid), m_grid(grid) {}

protected:
    // Picture cells draw the raw bytes from ValueRole stretched over the whole cell rect. Memo
    // cells draw one line, indented 2 px and top-aligned, cut with QXMemoCellText in the canvas
    // font. Every other field is painted by the base paintText.
    void paintContent(QPainter *painter, const QStyleOptionViewItem &opt, const QModelIndex &index, TQXField *field,
                      const TQXCellCanvas &canvas) const override
    {
        if (field && m_grid->IsPictureField(field)) {
            const QImage image = pictureOf(index.data(TQXQueryModel::ValueRole));
            if (!image.isNull())
                painter->drawImage(opt.rect, image);
        } else if (field && m_grid->IsMemoField(field)) {
            painter->setPen(canvas.FontColor);
            painter->drawText(opt.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                              QXMemoCellText(index.data(Qt::DisplayRole).toString(), QFontMetrics(canvas.Font),
                                             opt.rect.width()));
        } else {
            paintText(painter, opt, canvas);
        }
    }

private:
    TQXDBGrid *m_grid;
};

// ---- The grid ---------------------------------------------------------------------------------------------------

TQXDBGrid::TQXDBGrid(QWidget *parent) : TQXCustomDBGrid(parent)
{
    setItemDelegate(new TQXDBGridDelegate(this));
    // Each click goes through QXGuard into CellClick.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        QXGuard([&] { CellClick(index); });
    });
}

TQXDBGrid::~TQXDBGrid()
{
    // The pop-up outlives every grid, so it is unbound only when it belongs to this grid.
    if (TFormMemo *form = FormMemo(); form && form->BoundGrid() == this)
        form->Unbind();
}

void TQXDBGrid::connectDataSet(TQXQuery *dataSet)
{
    // The pop-up shows nothing of a closed data set.
    keepConnection(connect(dataSet, &TQXQuery::activeChanged, this, [this](bool active) {
        TFormMemo *form = FormMemo();
        if (!active && form && form->BoundGrid() == this)
            form->Unbind();
    }));
}

bool TQXDBGrid::IsMemoField(const TQXField *field) const
{
    // Field names match the MemoFields or PictureFields entries case-insensitively. A null field
    // is never a memo or picture field.
    return field && MemoFields.contains(field->FieldName(), Qt::CaseInsensitive);
}

bool TQXDBGrid::IsPictureField(const TQXField *field) const
{
    return field && PictureFields.contains(field->FieldName(), Qt::CaseInsensitive);
}

void TQXDBGrid::CellClick(const QModelIndex &index)
{
    if (!m_dataSet || !m_dataSet->Active() || !index.isValid())
        return;
    TQXField *field = ColumnField(index.column());
    const bool picture = IsPictureField(field);
    if (!picture && !IsMemoField(field))
        return;
    // Pending text is flushed before the record moves. Otherwise the bookmark check in
    // FlushPendingText would fail on the new record and the text would be lost.
    if (TFormMemo *form = FormMemo(); form && form->BoundGrid() == this)
        form->FlushPendingText();
    // Model rows are 0-based and RecNo is 1-based. Row 4 therefore means RecNo 5, and the data set
    // is moved only when the two differ.
    if (index.row() != m_dataSet->RecNo() - 1)
        m_dataSet->SetRecNo(index.row() + 1);
    if (!FormMemo()) {
        // The dialog is created lazily on the first memo or picture click and deleted when the
        // application is about to quit.
        formMemoSlot() = new TFormMemo();
        connect(qApp, &QCoreApplication::aboutToQuit, FormMemo(), &QObject::deleteLater);
    }
    // The pop-up's title is the column's header text.
    const QString caption = m_model->headerData(index.column(), Qt::Horizontal).toString();
    if (picture)
        FormMemo()->BindPicture(this, field, caption);
    else
        FormMemo()->BindMemo(this, field, caption, MemoEditable);
}

void TQXDBGrid::beforeRecordMove()
{
    // The pop-up writes its text while the grid is still on the record the text was typed for.
    if (TFormMemo *form = FormMemo(); form && form->BoundGrid() == this)
        QXGuard([form] { form->FlushPendingText(); });
}
