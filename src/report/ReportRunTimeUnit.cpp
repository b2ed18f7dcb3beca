// The report run-time engine: loading and rewriting, bindings, the two building passes, page saving,
// printing and previewing.
#include "ReportRunTimeUnit.h"

#include "OtherFunUnit.h"
#include "QXClockUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFieldUnit.h"
#include "QXGuardUnit.h"
#include "QXQueryRowSourceUnit.h"
#include "QXQueryUnit.h"
#include "QXRowSourceUnit.h"
#include "ReportMarginFormUnit.h"
#include "ReportPreviewUnit.h"
#include "ReportPrinterUnit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// The sum arrays have 42 entries, of which positions 1 to 41 are used. The detail cell at index i
// feeds position i + 1, so only the first 41 cells of the detail line are summed.
constexpr int SumPositions = 41;
// Templates bigger than this are not ours.
constexpr qint64 MaxTemplateBytes = 256LL * 1024 * 1024;

// Maps a trimmed, upper-cased name to a row source that it does not own. It is shared by every
// registration and looked up by FindReportDataSet and SetDataSet script lines.
QHash<QString, TQXRowSource *> &registry()
{
    static QHash<QString, TQXRowSource *> sets;
    return sets;
}

bool startsWithKeyword(const QString &text, const QString &keyword)
{
    return text.startsWith(keyword, Qt::CaseInsensitive);
}

// The text of a "(", "," ... ")" script argument, blanks trimmed.
QString between(const QString &text, int from, int to)
{
    // Example: in "SetVarValue( A , b )", between(line, open + 1, comma) gives "A".
    return text.mid(from, to - from).trimmed();
}

// Every character but blanks and tabs.
QString withoutBlanks(const QString &text)
{
    // Only spaces and tabs are removed; for example "# Orders . Qty" becomes "#Orders.Qty".
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            out += c;
    }
    return out;
}

// "第 n 页", "第 n/m 页", "第 m-n 页" for their keywords (upper-cased), m the page count.
QString pageNumberText(const QString &upper, int page, int pageCount)
{
    // For page 2 of 5: "`PAGENUM/" gives "第 2/5 页", "`PAGENUM-" gives "第 5-2 页" (count first), and
    // any other keyword gives "第 2 页".
    if (upper == QStringLiteral("`PAGENUM/"))
        return QStringLiteral("第 %1/%2 页").arg(page).arg(pageCount);
    if (upper == QStringLiteral("`PAGENUM-"))
        return QStringLiteral("第 %1-%2 页").arg(pageCount).arg(page);
    return QStringLiteral("第 %1 页").arg(page);
}

bool isNumeric(TQXRowFieldType type)
{
    return type == TQXRowFieldType::Integer || type == TQXRowFieldType::Float;
}

// Raised for the errors that end a print or preview request with the generic message.
class EReportBuild : public EQXException
{
public:
    using EQXException::EQXException;
};

} // namespace

// ---------------------------------------------------------------- registry

TReportDataSetRegistration::TReportDataSetRegistration(const QString &name, TQXRowSource *rows)
    : m_name(name.trimmed().toUpper())
    , m_rows(rows)
{
    // A second registration under the same name replaces the first one's entry.
    registry().insert(m_name, rows);
}

TReportDataSetRegistration::~TReportDataSetRegistration()
{
    // The entry is removed only while it still points to these rows, so destroying an older
    // registration leaves a newer one of the same name in place.
    const auto it = registry().constFind(m_name);
    if (it != registry().constEnd() && it.value() == m_rows)
        registry().remove(m_name);
}

TQXRowSource *FindReportDataSet(const QString &name)
{
    // The name is normalised the same way as at registration; an unknown name gives nullptr.
    return registry().value(name.trimmed().toUpper(), nullptr);
}

// ---------------------------------------------------------------- texts

QString ReportFormatNumber(double value, const QString &displayFormat)
{
    // The capitals format spells the plain number text in Chinese money capitals. An empty format
    // gives the plain text, and any other format goes to FormatFloat.
    if (displayFormat == ReportCapitalsFormat)
        return MoneyToChineseCapitals(TQXField::FloatText(value));
    if (displayFormat.isEmpty())
        return TQXField::FloatText(value);
    return TQXField::FormatFloat(displayFormat, value);
}

// The forms are tried in the order {…}, […], <…>. The first one whose opening bracket stands
// before a closing bracket decides the result; the later forms are not looked at. A missing
// closing bracket gives p2 = -1, which skips that form.
QString ReportRewriteCellText(const QString &text, const TPrintFieldsArray &printFields)
{
    struct TForm
    {
        QChar open;
        QChar close;
        QChar prefix;
        bool master;
    };
    static const TForm forms[] = {{QLatin1Char('{'), QLatin1Char('}'), QLatin1Char('@'), true},
                                  {QLatin1Char('['), QLatin1Char(']'), QLatin1Char('#'), false},
                                  {QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('`'), false}};
    for (const TForm &f : forms) {
        const int p1 = text.indexOf(f.open);
        const int p2 = text.indexOf(f.close);
        if (p1 < 0 || p1 >= p2)
            continue;
        // The characters after the opening bracket, as many as the closing bracket's place less two:
        // for a text that begins with its bracket, exactly what stands between the brackets.
        const QString taken = text.mid(p1 + 1, p2 - 1).trimmed();
        if (taken.isEmpty())
            return text;
        // The angle form becomes a keyword without any lookup; for example "<PAGENUM>" becomes
        // "`PAGENUM".
        if (f.prefix == QLatin1Char('`'))
            return QStringLiteral("`") + taken;
        // A caption matches only a print field that has both a name and a caption and is flagged
        // for the form's part: master for braces, detail for square brackets. Example: "[数量]" with
        // caption 数量, data set ORDERS, field QTY and InDetail set becomes "#ORDERS.QTY".
        for (const TPrintFields &pf : printFields) {
            if (pf.FieldName.isEmpty() || pf.FieldCaption.isEmpty())
                continue;
            if (pf.FieldCaption == taken && (f.master ? pf.InMaster : pf.InDetail))
                return QString(f.prefix) + pf.DataSetName + QLatin1Char('.') + pf.FieldName;
        }
        // When no print field matches, the text is kept unchanged.
        return text;
    }
    return text;
}

// ---------------------------------------------------------------- life

TReportRunTime::TReportRunTime(QObject *owner)
    : QObject(owner)
    , FProgress(std::make_unique<TREPmessform>())
{
    // The store calls this when a page is read, because only then is the page count known. It
    // writes the "`PAGENUM/" and "`PAGENUM-" cells that savePage leaves in place.
    FPages.setPageCountText([](const QString &keyword, int page, int pageCount) {
        return pageNumberText(keyword.toUpper(), page, pageCount);
    });
}

TReportRunTime::~TReportRunTime()
{
    FPageLines.clear();
    FTemplate.clear();
}

QWidget *TReportRunTime::dialogOwner() const
{
    // Dialogs belong to the preview while it is open, and to the active window otherwise.
    return FPreview ? static_cast<QWidget *>(FPreview.data()) : QApplication::activeWindow();
}

void TReportRunTime::showWarning(const QString &text, const QString &caption) const
{
    // Without a caption the box is informational and not kept on top; with a caption it is a
    // warning kept on top.
    TQXBoxRequest r;
    r.kind = caption.isEmpty() ? TQXBoxKind::Information : TQXBoxKind::Warning;
    r.caption = caption;
    r.text = text;
    r.owner = dialogOwner();
    r.topMost = !caption.isEmpty();
    QXDialogs().messageBox(r);
}

// ---------------------------------------------------------------- template

bool TReportRunTime::SetReportFile(const QString &fileName)
{
    // The name is remembered even when it is empty or the load fails. An empty name returns true
    // and leaves the current template as it is.
    FReportFile = fileName;
    if (fileName.isEmpty())
        return true;
    QFile file(fileName);
    QByteArray data;
    // A file that cannot be opened or is larger than MaxTemplateBytes leaves data empty, and that
    // empty buffer is still handed to loadBytes.
    if (file.open(QIODevice::ReadOnly) && file.size() <= MaxTemplateBytes)
        data = file.readAll();
    return loadBytes(data, 0, ReportOpenErrorText);
}

bool TReportRunTime::LoadTemplateFromStream(const QByteArray &data, qint64 position)
{
    return loadBytes(data, position, ReportStreamErrorText);
}

// The stream is read into locals first, so a failed read keeps the current template and page and
// only shows the failure text.
bool TReportRunTime::loadBytes(const QByteArray &data, qint64 position, const QString &failure)
{
    TReportPageSettings page;
    TReportLineList lines;
    if (!ReadReportStream(data, position, page, lines)) {
        showWarning(failure, QString());
        return false;
    }
    // The map points at copies made from the old template, which is about to be replaced.
    FOwnerCopies.clear();
    FTemplate = std::move(lines);
    FPage = page;
    RecalcReportCellHeights(FTemplate);
    LayoutReportLines(FTemplate, FPage.TopMarginPx);
    FDetailLine = -1;
    // Every cell's bracket captions are rewritten with FPrintFields, so those fields must be set
    // before loading. The detail line is the first line holding a cell whose rewritten text begins
    // with "#".
    for (std::size_t i = 0; i < FTemplate.size(); ++i) {
        TReportLine *line = FTemplate[i].get();
        for (int j = 0; j < line->CellCount(); ++j) {
            TReportCell *cell = line->Cell(j);
            const QString text = ReportRewriteCellText(cell->CellText(), FPrintFields);
            if (text != cell->CellText())
                cell->SetCellText(text);
            if (FDetailLine < 0 && text.startsWith(QLatin1Char('#')))
                FDetailLine = static_cast<int>(i);
        }
    }
    return true;
}

// ---------------------------------------------------------------- cell pictures

bool TReportRunTime::LoadCellPicture(TReportCell *cell, const QString &fileName)
{
    // The picture is drawn onto a white RGB888 image, so transparent parts print white. The result
    // says whether the cell really holds a picture afterwards.
    if (!cell)
        return false;
    // An icon is drawn at its own size; any other picture is taken as it is.
    const QImage picture(fileName);
    if (picture.isNull())
        return false;
    QImage flat(picture.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, picture);
    cell->SetPicture(flat);
    return cell->HasPicture();
}

QImage TReportRunTime::GetCellPicture(const TReportCell *cell) const
{
    return cell ? cell->Picture() : QImage();
}

void TReportRunTime::ClearCellPicture(TReportCell *cell)
{
    if (cell)
        cell->ClearPicture();
}

// ---------------------------------------------------------------- variables and bindings

void TReportRunTime::SetVarValue(const QString &name, const QString &value)
{
    // Names are compared upper-cased, so "Title" and "TITLE" are the same variable. Setting an
    // existing name replaces its value in place; a new name is appended.
    const QString key = name.toUpper();
    for (auto &v : FVariables) {
        if (v.first == key) {
            v.second = value;
            return;
        }
    }
    FVariables.emplace_back(key, value);
}

QString TReportRunTime::VarValue(const QString &name) const
{
    const QString key = name.toUpper();
    for (const auto &v : FVariables) {
        if (v.first == key)
            return v.second;
    }
    return QString();
}

void TReportRunTime::BindDataSet(const QString &name, TQXRowSource *rows)
{
    // Bindings are appended without removing older ones of the same name; bindingRows searches
    // from the back, so the latest one wins.
    TBinding b;
    b.Name = name.trimmed().toUpper();
    b.Rows = rows;
    FBindings.push_back(std::move(b));
}

void TReportRunTime::FreeBindings()
{
    // FDetail may point at a binding's rows, so it is forgotten together with them.
    FBindings.clear();
    FDetail = nullptr;
}

void TReportRunTime::SetSetData(const QStringList &lines)
{
    // The lines are kept so that BuildReport and startRequest can run them again whenever no
    // bindings exist.
    FSetData = lines;
    runSetData();
}

void TReportRunTime::runSetData()
{
    for (const QString &line : FSetData)
        RunScriptLine(line);
}

// Expects "Name(arg1,arg2)": the comma is searched after "(" and ")" after the comma. Example:
// "SetVarValue(Title, 月报)" sets the variable TITLE to "月报". A line with no match returns false and
// changes nothing.
bool TReportRunTime::RunScriptLine(const QString &line)
{
    const int open = line.indexOf(QLatin1Char('('));
    const int comma = line.indexOf(QLatin1Char(','), open + 1);
    const int close = line.indexOf(QLatin1Char(')'), comma + 1);
    if (open < 0 || comma < 0 || close < 0)
        return false;
    const QString name = line.left(open).trimmed();
    const QString arg1 = between(line, open + 1, comma);
    const QString arg2 = between(line, comma + 1, close);
    if (name.compare(QStringLiteral("SETVARVALUE"), Qt::CaseInsensitive) == 0) {
        if (arg1.isEmpty())
            return false;
        SetVarValue(arg1, arg2);
        return true;
    }
    // Handles "SetDataSet(alias, source)": the alias is upper-cased, and the source is first
    // looked up among the registered data sets.
    if (name.compare(QStringLiteral("SetDataSet"), Qt::CaseInsensitive) != 0 || arg1.isEmpty() || arg2.isEmpty())
        return false;

    TBinding b;
    b.Name = arg1.toUpper();
    b.Rows = FindReportDataSet(arg2);
    if (!b.Rows) {
        // A query of an open window ("Form.Component") or of the engine's owner ("Component").
        const int dot = arg2.indexOf(QLatin1Char('.'));
        const QString component = dot < 0 ? arg2 : arg2.mid(dot + 1).trimmed();
        // An empty component name, or one longer than 255 characters, binds nothing.
        if (component.isEmpty() || component.size() > 255)
            return false;
        TQXQuery *query = nullptr;
        const auto findIn = [&](const QObject *holder) {
            for (TQXQuery *q : holder->findChildren<TQXQuery *>()) {
                if (q->objectName().compare(component, Qt::CaseInsensitive) == 0)
                    return q;
            }
            return static_cast<TQXQuery *>(nullptr);
        };
        // Without a dot, only the queries under the engine's parent are searched. With a dot,
        // every widget whose object name matches the form part (case-insensitively) is searched,
        // and the first one holding a matching query wins.
        if (dot < 0) {
            if (parent())
                query = findIn(parent());
        } else {
            const QString form = arg2.left(dot).trimmed();
            for (QWidget *w : QApplication::allWidgets()) {
                if (w->objectName().compare(form, Qt::CaseInsensitive) == 0 && (query = findIn(w)))
                    break;
            }
        }
        if (!query)
            return false;
        // An inactive query is opened here. When opening throws, the line fails and no binding is
        // added.
        try {
            if (!query->Active())
                query->Open();
        } catch (const std::exception &) {
            return false;
        }
        // Held keeps the query adapter alive for as long as the binding exists; Rows points into
        // it.
        b.Held = std::make_shared<TQXQueryRowSource>(query);
        b.Rows = b.Held.get();
    }
    FBindings.push_back(std::move(b));
    return true;
}

TQXRowSource *TReportRunTime::bindingRows(const QString &name) const
{
    // The newest binding of a name wins. With none, the default data set is used, which may be
    // nullptr.
    for (auto it = FBindings.rbegin(); it != FBindings.rend(); ++it) {
        if (it->Name == name)
            return it->Rows;
    }
    return FDefaultDataSet;
}

TReportRunTime::TRef TReportRunTime::resolve(const QString &reference) const
{
    // "@" or "#", the binding, ".", the field.
    const int dot = reference.indexOf(QLatin1Char('.'));
    // Example: "@ Orders . Total" gives the binding "ORDERS" and the field "Total". A missing or
    // inactive source gives a null Rows without an error. A field that an active source lacks
    // throws EReportBuild, which ends the build.
    const QString binding = withoutBlanks(reference.mid(1, dot < 0 ? -1 : dot - 1)).toUpper();
    const QString field = dot < 0 ? QString() : withoutBlanks(reference.mid(dot + 1));
    TRef ref;
    ref.Rows = bindingRows(binding);
    if (!ref.Rows || !ref.Rows->isActive()) {
        ref.Rows = nullptr;
        return ref;
    }
    ref.Field = ref.Rows->fieldIndex(field);
    if (ref.Field < 0)
        throw EReportBuild(QStringLiteral("field %1 not in data set %2").arg(field, binding));
    return ref;
}

// ---------------------------------------------------------------- filling

int TReportRunTime::detailField(const QString &reference) const
{
    const int dot = reference.indexOf(QLatin1Char('.'));
    const QString field = dot < 0 ? QString() : withoutBlanks(reference.mid(dot + 1));
    // The caller must have set FDetail; the field name is parsed exactly as resolve does.
    const int index = FDetail->fieldIndex(field);
    if (index < 0)
        throw EReportBuild(QStringLiteral("field %1 not in the detail data set").arg(field));
    return index;
}

// The cache holds one field index per cell of the template's detail line, with -1 meaning not
// looked up yet. It is resized when the cell count differs and emptied at the start of each build.
// Any other line looks its fields up on every call.
int TReportRunTime::detailFieldOf(const TReportLine &source, int cell, const QString &reference)
{
    // The detail line's fields are looked up once a build, each on its first use, where a field the
    // data set lacks fails as before.
    if (FDetailLine < 0 || &source != FTemplate[static_cast<std::size_t>(FDetailLine)].get())
        return detailField(reference);
    if (FDetailFields.size() != static_cast<std::size_t>(source.CellCount()))
        FDetailFields.assign(static_cast<std::size_t>(source.CellCount()), -1);
    int &field = FDetailFields[static_cast<std::size_t>(cell)];
    if (field < 0)
        field = detailField(reference);
    return field;
}

QString TReportRunTime::fieldText(const TRef &ref, int row, const TReportCell &cell, QImage *picture) const
{
    // No source, or a row outside 0 .. recordCount - 1, gives an empty text. Master cells pass the
    // source's current row, and detail cells pass the record being copied.
    if (!ref.Rows || row < 0 || row >= ref.Rows->recordCount())
        return QString();
    const TQXRowFieldType type = ref.Rows->fieldType(ref.Field);
    // A blob fills the picture only when the template cell already has one; its text stays empty.
    if (type == TQXRowFieldType::Blob) {
        const QVariant v = ref.Rows->value(row, ref.Field);
        if (!v.isNull() && cell.HasPicture())
            *picture = QImage::fromData(v.toByteArray());
        return QString();
    }
    // A numeric value with a display format is formatted here. Null gives an empty text, the
    // capitals format spells the source's own text, and a value that does not convert to double
    // falls back to the source's text.
    if (isNumeric(type) && !cell.DisplayFormat().isEmpty()) {
        const QVariant v = ref.Rows->value(row, ref.Field);
        if (v.isNull())
            return QString();
        if (cell.DisplayFormat() == ReportCapitalsFormat)
            return MoneyToChineseCapitals(ref.Rows->text(row, ref.Field));
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? TQXField::FormatFloat(cell.DisplayFormat(), d) : ref.Rows->text(row, ref.Field);
    }
    return ref.Rows->text(row, ref.Field);
}

QString TReportRunTime::keywordText(const QString &text) const
{
    // The leading backquote is dropped and the name is compared upper-cased. At exactly midnight,
    // DATETIME gives only the date.
    const QString name = text.mid(1);
    const QString upper = name.toUpper();
    QString out;
    // The clock only for its own keywords: "<序号>" stands in every detail row.
    if (upper == QStringLiteral("DATE") || upper == QStringLiteral("TIME") || upper == QStringLiteral("DATETIME")) {
        const QDateTime now = TQXClock::now();
        const QString date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
        const QString time = now.time().toString(QStringLiteral("hh:mm:ss"));
        if (upper == QStringLiteral("DATE"))
            out = date;
        else if (upper == QStringLiteral("TIME"))
            out = time;
        else
            out = now.time() == QTime(0, 0) ? date : date + QLatin1Char(' ') + time;
    }
    // A variable of the same name overrides the clock text. An unknown keyword with no variable
    // gives an empty text.
    for (const auto &v : FVariables) {
        if (v.first == upper)
            return v.second;
    }
    return out;
}

// A blank copy keeps the cells' formats with empty texts. Otherwise "@" cells take their binding's
// current row, "#" cells take detailRow, and page-number and sum keywords stay verbatim so that
// savePage can write them per page.
std::unique_ptr<TReportLine> TReportRunTime::copyLine(const TReportLine &source, bool blank, int detailRow)
{
    auto line = std::make_unique<TReportLine>(nullptr);
    line->SetDragHeight(source.DragHeight());
    line->SetLineTop(source.LineTop());
    for (int i = 0; i < source.CellCount(); ++i) {
        const TReportCell *s = source.Cell(i);
        TReportCell *c = line->AppendCell(std::make_unique<TReportCell>(line.get()));
        c->CopyCellFormat(s);
        const QString text = s->CellText();
        QString filled;
        QImage picture;
        if (blank) {
        } else if (text.startsWith(QLatin1Char('@'))) {
            const TRef ref = resolve(text);
            filled = fieldText(ref, ref.Rows ? ref.Rows->currentRow() : -1, *s, &picture);
        } else if (text.startsWith(QLatin1Char('#'))) {
            if (FDetail)
                filled = fieldText(TRef{FDetail, detailFieldOf(source, i, text)}, detailRow, *s, &picture);
        } else if (text.startsWith(QLatin1Char('`'))) {
            if (startsWithKeyword(text, QStringLiteral("`PAGENUM")) || startsWithKeyword(text, QStringLiteral("`SUM(")) || startsWithKeyword(text, QStringLiteral("`SUMPAGE(")))
                filled = text;
            else
                filled = keywordText(text);
        } else {
            filled = text;
        }
        if (!picture.isNull())
            c->SetPicture(picture);
        c->SetCellText(filled);
        if (filled.isEmpty())
            c->CalcMinCellHeight();

        // Merges: a slave joins the latest copy of its owner; an owner is remembered for its slaves.
        if (const TReportCell *owner = s->OwnerCell()) {
            const auto it = std::find_if(FOwnerCopies.rbegin(), FOwnerCopies.rend(),
                                         [owner](const auto &e) { return e.first == owner; });
            if (it != FOwnerCopies.rend()) {
                it->second->AddOwnedCell(c);
                c->CalcMinCellHeight();
            }
        }
        // The owner is recorded after its own copy exists, so slaves later on the same line find
        // it.
        if (s->IsOwner())
            FOwnerCopies.emplace_back(s, c);
    }
    line->CalcLineHeight();
    return line;
}

// Removes the entries whose copy lives on line, before that line is discarded or saved away, so
// the map never refers to a destroyed cell.
void TReportRunTime::dropCopies(const TReportLine &line)
{
    FOwnerCopies.erase(std::remove_if(FOwnerCopies.begin(), FOwnerCopies.end(),
                                      [&line](const auto &e) { return e.second->OwnerLine() == &line; }),
                       FOwnerCopies.end());
}

// Heights are recomputed before they are read, because filled texts and merges change them.
int TReportRunTime::lineHeight(TReportLine &line) const
{
    line.CalcLineHeight();
    return line.LineHeight();
}

// ---------------------------------------------------------------- building

int TReportRunTime::BuildPages()
{
    // The progress window is hidden on both paths. On an exception, any partly stored pages are
    // cleared before the exception is passed on.
    try {
        const int count = buildPages();
        showProgress(false);
        return count;
    } catch (...) {
        showProgress(false);
        FPages.clear();
        throw;
    }
}

int TReportRunTime::buildPages()
{
    FPages.clear();
    FOwnerCopies.clear();
    // The copies the map points into live only as long as this pass, also when it throws.
    struct TForgetCopies
    {
        std::vector<std::pair<const TReportCell *, TReportCell *>> &map;
        ~TForgetCopies() { map.clear(); }
    } forget{FOwnerCopies};
    FPageSums.fill(0);
    FReportSums.fill(0);
    FSerial = 0;
    FDetail = nullptr;
    FDetailFields.clear();
    int pageNumber = 1;
    // T, B and P are the page geometry in pixels. Below, H is the header height, D the height of
    // the rows collected so far, F the page footer and L the last-page footer. Rows fit a page
    // while T + H + D + F + B <= P.
    const int T = FPage.TopMarginPx;
    const int B = FPage.BottomMarginPx;
    const int P = FPage.PageHeight;

    struct TCopies
    {
        TReportLineList lines;
        int height = 0;
    };
    TCopies header;
    // The header is every line above the detail line. A template without a detail line is all
    // header and makes exactly one page.
    const int headerEnd = FDetailLine < 0 ? static_cast<int>(FTemplate.size()) : FDetailLine;
    for (int i = 0; i < headerEnd; ++i) {
        auto copy = copyLine(*FTemplate[static_cast<std::size_t>(i)], false, -1);
        header.height += lineHeight(*copy);
        header.lines.push_back(std::move(copy));
    }
    TReportLineList none;
    if (FDetailLine < 0) {
        savePage(header.lines, none, none, 0, 1);
        return 1;
    }

    const TReportLine &detail = *FTemplate[static_cast<std::size_t>(FDetailLine)];
    // The detail source is the binding of the first "#" cell on the detail line. When it does not
    // resolve, FDetail stays null and R is 0.
    for (int i = 0; i < detail.CellCount(); ++i) {
        const QString text = detail.Cell(i)->CellText();
        if (text.startsWith(QLatin1Char('#'))) {
            FDetail = resolve(text).Rows;
            break;
        }
    }
    const int R = FDetail ? FDetail->recordCount() : 0;

    // The footers are filled once, from the first detail record.
    TCopies pageFooter;
    TCopies lastFooter;
    // One footer after the other, so that merges within the footer lines stay within each copy.
    for (TCopies *footer : {&pageFooter, &lastFooter}) {
        for (std::size_t i = static_cast<std::size_t>(FDetailLine) + 1; i < FTemplate.size(); ++i) {
            const TReportLine &t = *FTemplate[i];
            bool reportSum = false;
            for (int j = 0; j < t.CellCount() && !reportSum; ++j)
                reportSum = startsWithKeyword(t.Cell(j)->CellText(), QStringLiteral("`SUM("));
            if (reportSum && footer == &pageFooter)
                continue;
            auto copy = copyLine(t, false, 0);
            footer->height += lineHeight(*copy);
            footer->lines.push_back(std::move(copy));
        }
    }
    const int H = header.height;
    const int F = pageFooter.height;
    const int L = lastFooter.height;

    std::vector<TRowCopy> rows;
    int D = 0;
    const auto takeOffLastRow = [&] {
        dropCopies(*rows.back().Line);
        D -= rows.back().Height;
        rows.pop_back();
    };
    // The pages made so far stay: the report shows them, counted as its whole.
    const auto fail = [&](const QString &text) {
        showProgress(false);
        showWarning(text, QStringLiteral("提示信息"));
        rows.clear();
        return pageNumber == 1 ? -1 : pageNumber - 1;
    };

    // Each pass first checks whether the rows collected so far must become a page, then adds
    // detail record Z. FSerial is the serial number of the row about to be added.
    for (int Z = 0;;) {
        ++FSerial;
        bool filled = false;
        // On the last page, blank detail lines are added until one more would overflow with the
        // last-page footer. Example: T = B = 40, H = 200, D = 500, L = 100 and P = 1123 leave 243
        // pixels; with 30-pixel blanks the ninth overflows and is removed, leaving eight. A
        // zero-height blank also stops the loop.
        if (FAddSpace && Z == R && T + H + D + L + B < P) {
            for (;;) {
                TRowCopy blank;
                blank.Line = copyLine(detail, true, -1);
                blank.Height = lineHeight(*blank.Line);
                D += blank.Height;
                rows.push_back(std::move(blank));
                if (T + H + D + L + B > P || rows.back().Height <= 0) {
                    takeOffLastRow();
                    break;
                }
            }
            filled = true;
        }
        if (T + H + D + F + B > P || Z == R) {
            // The last row does not fit (or, on the last page, leaves no room for the last-page
            // footer): it moves to the next page with its serial number. A last-page footer that
            // leaves no room even for one row gets a page of its own after the rows instead.
            bool takeOff = Z < R || (T + H + D + L + B > P && !filled);
            // Example: T = B = 40, P = 1000, H = 200, F = 50 and L = 700 with one 30-pixel row.
            // The row fits with the page footer (360), but not with the last-page footer (1010).
            // The rows are therefore saved with the page footer, and the last-page footer gets its
            // own page.
            const bool footerPage = takeOff && Z == R && !rows.empty() && T + H + D + F + B <= P
                && T + H + rows.back().Height + L + B > P;
            if (footerPage)
                takeOff = false;
            if (takeOff && !rows.empty()) {
                takeOffLastRow();
                --FSerial;
                --Z;
            }
            // Reached when there are no records, or when a single row cannot fit between header
            // and footer.
            if (rows.empty())
                return fail(ReportNoDataText);
            const bool last = Z == R && !footerPage;
            // Page sums are recomputed from this page's rows only; report sums keep accumulating
            // across pages.
            FPageSums.fill(0);
            for (const TRowCopy &row : rows) {
                for (const auto &v : row.Values) {
                    FPageSums[static_cast<std::size_t>(v.first)] += v.second;
                    FReportSums[static_cast<std::size_t>(v.first)] += v.second;
                }
            }
            TReportLineList rowLines;
            for (TRowCopy &row : rows)
                rowLines.push_back(std::move(row.Line));
            const int firstFooter = static_cast<int>(header.lines.size() + rowLines.size());
            if (FProgressWanted && FProgress) {
                if (!FProgress->isVisible())
                    showProgress(true);
                FProgress->SetPage(pageNumber);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            // savePage takes the lines and hands them back, so the row lines are returned to rows
            // for dropCopies below.
            savePage(header.lines, rowLines, last ? lastFooter.lines : pageFooter.lines, firstFooter, pageNumber);
            for (std::size_t i = 0; i < rows.size(); ++i)
                rows[i].Line = std::move(rowLines[i]);
            for (const TRowCopy &row : rows)
                dropCopies(*row.Line);
            rows.clear();
            D = 0;
            ++pageNumber;
            // The extra footer page carries no rows, so its page sums are zero.
            if (footerPage) {
                FPageSums.fill(0);
                savePage(header.lines, none, lastFooter.lines, static_cast<int>(header.lines.size()), pageNumber);
                ++pageNumber;
            }
            if (last || footerPage)
                break;
        }

        TRowCopy row;
        row.Line = copyLine(detail, false, Z);
        for (int i = 0; i < row.Line->CellCount(); ++i) {
            TReportCell *c = row.Line->Cell(i);
            const QString text = detail.Cell(i)->CellText();
            // "`序号" is replaced with the running serial number after copyLine has filled it.
            if (text == QStringLiteral("`序号")) {
                c->SetCellText(QString::number(FSerial));
            } else if (text.startsWith(QLatin1Char('#')) && i < SumPositions && FDetail) {
                const int field = detailFieldOf(detail, i, text);
                if (!isNumeric(FDetail->fieldType(field)))
                    continue;
                const QVariant v = FDetail->value(Z, field);
                if (v.isNull())
                    continue;
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (!ok || !std::isfinite(d))
                    return fail(ReportSumErrorText);
                row.Values.emplace_back(i + 1, d);
            }
        }
        row.Height = lineHeight(*row.Line);
        D += row.Height;
        rows.push_back(std::move(row));
        ++Z;
    }
    return pageNumber - 1;
}

// The header, row and footer lines are joined and laid out as one page. Keyword texts are written
// into the cells for the store and restored afterwards. Each line is then moved back to the part
// and slot it came from, in the same order it was taken.
void TReportRunTime::savePage(TReportLineList &header, TReportLineList &rows, TReportLineList &footer,
                              int firstFooter, int page)
{
    TReportLineList lines;
    lines.reserve(header.size() + rows.size() + footer.size());
    for (auto *part : {&header, &rows, &footer}) {
        for (auto &l : *part)
            lines.push_back(std::move(l));
    }
    LayoutReportLines(lines, FPage.TopMarginPx);

    // Page numbers and sums are written in place of their keywords, which the copies keep for the
    // next page. A page number with the page count is written by the store when the page is read.
    std::vector<std::pair<TReportCell *, QString>> keywords;
    std::vector<const TReportCell *> pageCount;
    for (const auto &line : lines) {
        for (int i = 0; i < line->CellCount(); ++i) {
            TReportCell *c = line->Cell(i);
            const QString text = c->CellText();
            if (!text.startsWith(QLatin1Char('`')))
                continue;
            const QString upper = text.toUpper();
            QString written;
            // Forms that need the page count are left for the store to write when the page is
            // read.
            if (upper == QStringLiteral("`PAGENUM/") || upper == QStringLiteral("`PAGENUM-")) {
                pageCount.push_back(c);
                continue;
            }
            if (upper == QStringLiteral("`PAGENUM"))
                written = pageNumberText(upper, page, 0);
            else if (upper.startsWith(QStringLiteral("`SUMPAGE(")))
                written = sumText(text, false, c->DisplayFormat());
            else if (upper.startsWith(QStringLiteral("`SUM(")))
                written = sumText(text, true, c->DisplayFormat());
            else
                continue;
            keywords.emplace_back(c, text);
            c->SetCellText(written);
        }
    }
    TReportPageSettings settings = FPage;
    settings.FirstFooterLine = firstFooter;
    FPages.append(settings, lines, pageCount);
    // The keywords are restored so that the header and footer copies can serve the next page.
    for (const auto &k : keywords)
        k.first->SetCellText(k.second);

    std::size_t at = 0;
    for (auto *part : {&header, &rows, &footer}) {
        for (auto &l : *part)
            l = std::move(lines[at++]);
    }
}

// Example: "`SUM(1+3-2)" with sums 100 at 1, 5 at 2 and 20 at 3 gives 115. A term that is not a
// number warns and gives 0, position 0 warns, and positions above 41 are skipped. A zero result
// gives "0" for a report sum and an empty text for a page sum.
QString TReportRunTime::sumText(const QString &text, bool reportSum, const QString &format)
{
    const QString name = reportSum ? QStringLiteral("`SumAll()") : QStringLiteral("`Sumpage()");
    const QString errorText = QStringLiteral("统计时发生错误，请检查%1设置是否正确").arg(name);
    const int open = text.indexOf(QLatin1Char('('));
    const int close = text.indexOf(QLatin1Char(')'), open);
    if (close < 0) {
        showWarning(errorText, QStringLiteral("提示信息"));
        return reportSum ? QStringLiteral("0") : QString();
    }
    const std::array<double, 42> &sums = reportSum ? FReportSums : FPageSums;
    const QString list = text.mid(open + 1, close - open - 1);
    double value = 0;
    int sign = 1;
    int from = 0;
    // The pass at i == list.size() closes the last term.
    for (int i = 0; i <= list.size(); ++i) {
        if (i < list.size() && list.at(i) != QLatin1Char('+') && list.at(i) != QLatin1Char('-'))
            continue;
        bool ok = false;
        const int position = list.mid(from, i - from).trimmed().toInt(&ok);
        if (!ok) {
            showWarning(errorText, QStringLiteral("提示信息"));
            value = 0;
            break;
        }
        if (position == 0)
            showWarning(QStringLiteral("模板中%1括号内参数不应为零").arg(name), QStringLiteral("提示信息"));
        else if (position >= 1 && position <= SumPositions)
            value += sign * sums[static_cast<std::size_t>(position)];
        if (i < list.size())
            sign = list.at(i) == QLatin1Char('-') ? -1 : 1;
        from = i + 1;
    }
    if (value == 0)
        return reportSum ? QStringLiteral("0") : QString();
    return ReportFormatNumber(value, format);
}

// ---------------------------------------------------------------- requests

void TReportRunTime::reportError()
{
    showProgress(false);
    showWarning(ReportBuildErrorText, QStringLiteral("提示信息"));
    FreeBindings();
}

void TReportRunTime::showProgress(bool visible)
{
    if (!FProgress)
        return;
    if (visible) {
        FProgress->SetPage(1);
        FProgress->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        FProgress->hide();
    }
}

// Builds without checking for a printer and keeps the bindings. It returns the page count, or 0
// when nothing was built or the build threw.
int TReportRunTime::BuildReport()
{
    FPages.clear();
    if (FBindings.empty())
        runSetData();
    try {
        if (BuildPages() <= 0)
            return 0;
        return PageCount();
    } catch (const std::exception &) {
        FPages.clear();
        reportError();
        return 0;
    }
}

// Stored pages are dropped and the script lines rerun when nothing is bound. Without a printer,
// the warning is shown and the bindings are freed.
bool TReportRunTime::startRequest()
{
    FPages.clear();
    if (FBindings.empty())
        runSetData();
    if (ReportPrinters().Printer())
        return true;
    showWarning(ReportNoPrinterText, QStringLiteral("警告"));
    FreeBindings();
    return false;
}

bool TReportRunTime::Print(bool directPrint)
{
    if (!startRequest())
        return false;
    try {
        BuildPages();
        const bool printed = !FPages.empty() && printPages(directPrint);
        // Printing from inside the preview keeps the bindings, because the preview may rebuild.
        if (!FInPreview)
            FreeBindings();
        return printed;
    } catch (const std::exception &) {
        reportError();
        return false;
    }
}

bool TReportRunTime::printPages(bool directPrint)
{
    TReportPrinterService &service = ReportPrinters();
    QPrinter *printer = service.Printer();
    ApplyReportPaper(*printer, FPage);
    const int count = PageCount();
    int from = 1;
    int to = count;
    // The range is reset so that the previous print dialog's choice does not carry over.
    printer->setPrintRange(QPrinter::AllPages);
    // A PDF printer asks for its file every time, so that no earlier report is written over unasked.
    if (service.WritesPdfOnly())
        printer->setOutputFileName(QString());
    printer->setFromTo(0, 0);
    if (!directPrint) {
        QPrintDialog dialog(printer, dialogOwner());
        dialog.setObjectName(QStringLiteral("PrintDialog"));
        dialog.setMinMax(1, count);
        dialog.setFromTo(1, count);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (QXExecDialog(&dialog) != QDialog::Accepted)
            return false;
        // Example: with 5 pages, a range of 3 to 9 prints 3 to 5, and a "to" of 0 prints through
        // the last page.
        if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
            from = std::clamp(printer->fromPage(), 1, count);
            to = std::clamp(printer->toPage() > 0 ? printer->toPage() : count, from, count);
        }
    }
    // The file is asked for after the print dialog, and only when that dialog set no file name.
    if (service.WritesPdfOnly() && printer->outputFileName().isEmpty()
        && !AskReportPdfFile(*printer, dialogOwner(), FReportTitle.isEmpty() ? ReportUntitledText : FReportTitle))
        return false;
    printer->setDocName(FReportTitle.isEmpty() ? ReportUntitledText : FReportTitle);

    QPainter painter;
    if (!painter.begin(printer))
        throw EReportBuild(QStringLiteral("the printer cannot start"));
    // With QPrinter's default, painter coordinates start at the printable area's top left, so the
    // rectangle starts at 0,0.
    const QRect printable(QPoint(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    for (int n = from; n <= to; ++n) {
        if (n > from && !printer->newPage())
            break;
        LoadPage(n);
        PrintPage(painter, printable);
        // processEvents lets the preview's abort button act, and the state is checked after each
        // page.
        if (FInPreview) {
            // The preview's abort button stays live between pages.
            QCoreApplication::processEvents();
            if (printer->printerState() == QPrinter::Aborted)
                break;
        }
    }
    // The aborted state is read before end() is called.
    const bool aborted = printer->printerState() == QPrinter::Aborted;
    painter.end();
    return !aborted;
}

void TReportRunTime::LoadPage(int n)
{
    FPageLines.clear();
    FOwnerCopies.clear();
    TReportPageSettings page;
    TReportLineList lines;
    // Pages are numbered from 1, and the store counts from 0.
    if (!FPages.read(n - 1, page, lines)) {
        showWarning(ReportStreamErrorText, QString());
        throw EReportBuild(QStringLiteral("page %1 cannot be read").arg(n));
    }
    FPageSettings = page;
    FPageLines = std::move(lines);
    // The stored heights are those this run measured with the same measurer: no need to measure
    // every text again before painting it.
    LayoutReportLines(FPageLines, FPageSettings.TopMarginPx);
}

void TReportRunTime::PrintPage(QPainter &painter, const QRect &printable)
{
    const int w = std::max(1, FPageSettings.PageWidth);
    const int h = std::max(1, FPageSettings.PageHeight);
    // Isotropic: one scale both ways, the smaller one, from the top left of the printable area.
    const double scale = std::min(static_cast<double>(printable.width()) / w, static_cast<double>(printable.height()) / h);
    painter.save();
    painter.translate(printable.topLeft());
    painter.scale(scale, scale);
    PaintReportPage(painter, FPageLines, true);
    painter.restore();
    // The page's lines are released after painting, so LoadPage must run before each PrintPage.
    FPageLines.clear();
    FOwnerCopies.clear();
}

bool TReportRunTime::Preview(int flag)
{
    if (!startRequest())
        return false;
    bool shown = false;
    try {
        // The progress window is wanted only while the preview's pages are built.
        FProgressWanted = true;
        BuildPages();
        FProgressWanted = false;
        if (!FPages.empty()) {
            TPreviewForm preview(this, QApplication::activeWindow());
            FPreview = &preview;
            // The printer takes the template's paper before the preview opens, so its page setup
            // and printing start from it.
            ApplyReportPaper(*ReportPrinters().Printer(), FPage);
            // The "Tag" property carries the detail line's index, which is -1 when there is none.
            preview.setProperty("Tag", FDetailLine);
            preview.SetReportFlag(flag);
            FInPreview = true;
            preview.ShowPages(&FPages);
            FInPreview = false;
            FPreview = nullptr;
            shown = true;
        }
        // After the modal preview closes, the pages and bindings are dropped.
        FPages.clear();
        FreeBindings();
    } catch (const std::exception &) {
        FProgressWanted = false;
        FInPreview = false;
        FPreview = nullptr;
        FPages.clear();
        reportError();
        return false;
    }
    return shown;
}

bool TReportRunTime::EditReportProperties()
{
    if (FReportFile.isEmpty())
        return false;
    std::unique_ptr<TMarginForm> form = ExecuteMargin(dialogOwner(), FReportFile);
    if (!form)
        return false;
    QXExecDialog(form.get());
    // Only a form result of 1 reloads the template from the file and rebuilds the pages.
    if (form->Result() != 1)
        return false;
    try {
        SetReportFile(FReportFile);
        FProgressWanted = true;
        const int count = BuildPages();
        FProgressWanted = false;
        if (count <= 0)
            return false;
    } catch (const std::exception &) {
        FProgressWanted = false;
        showProgress(false);
        showWarning(ReportBuildErrorText, QStringLiteral("提示信息"));
        return false;
    }
    // With an open preview, it shows the new pages at once; otherwise they stay in the engine's
    // store.
    if (FPreview) {
        FPreview->ReplacePages(&FPages);
        FPreview->ShowPage();
    }
    return true;
}

TPreviewForm *TReportRunTime::PreviewForm() const
{
    return FPreview.data();
}

bool TReportRunTime::AbortPrinting()
{
    QPrinter *printer = ReportPrinters().Printer();
    if (!printer)
        return false;
    // Only an active job is aborted. An idle printer counts as success, and a missing printer
    // gives false.
    if (printer->printerState() == QPrinter::Active)
        return printer->abort();
    return true;
}
