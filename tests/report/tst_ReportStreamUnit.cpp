// The template stream: byte layout, the three versions, kept fields, and the refusal of damaged streams.
#include "ReportTestSupport.h"

#include "QXGbkUnit.h"
#include "QXGuardUnit.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <sys/resource.h>

namespace {

// Three lines: a two-line merge over column 0 with a skipped line in between, a picture and texts.
TTestStream sampleStream()
{
    TTestStream s;
    s.lines = {QList<TTestCell>(2), QList<TTestCell>(2), QList<TTestCell>(2)};
    s.lines[0][0].text = ToGbk(QStringLiteral("收费项目"));
    s.lines[0][0].owned = {{2, 0}};
    s.lines[2][0].owner = {0, 0};
    s.lines[0][1].text = ToGbk(QStringLiteral("金额"));
    s.lines[0][1].format = ToGbk(QStringLiteral("0.00"));
    s.lines[1][1].bmp = TestBmp();
    s.lines[1][0].text = QByteArray("A\r\nB");
    return s;
}

} // namespace

// Qt Test runs each private slot as a test function, calling init before and cleanup after every
// one; a slot ending in _data feeds named rows to the slot of the same name without that suffix.
class tst_ReportStreamUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newTableStream();
    void versions_data();
    void versions();
    void mergeReferences();
    void loadedMergeGrowsItsLowestLine();
    void storedHeightsNeverSurvive();
    void keptFields();
    void pictureIsFollowedByFont();
    void zoomIsNotLoaded();
    void truncatedStreamsAreRefused();
    void damagedStreams_data();
    void damagedStreams();
    void bmpLength_data();
    void bmpLength();
    void filesAndPositions();
    void engineReadsWithoutControl();
    void savedTemplatesReadBack_data();
    void savedTemplatesReadBack();
    void largePictures_data();
    void largePictures();
    void loadReservesWhatTheFileHolds();
    void twoByteCodesRoundTrip();

private:
    // Checks that a load of the given bytes is refused as a whole: the control must show exactly
    // one more message box with the format text, and its saved bytes must match those taken before
    // the attempt.
    void expectRefused(TReportControl &control, const QByteArray &stream);
    // Created afresh in init and destroyed in cleanup, so each test starts with its own empty
    // dialog record.
    std::unique_ptr<TReportTestScope> scope;
};

void tst_ReportStreamUnit::init()
{
    scope = std::make_unique<TReportTestScope>();
}

void tst_ReportStreamUnit::cleanup()
{
    // The failures are taken before the scope is destroyed, and the scope is reset before the
    // check, so a failing check still leaves no scope behind for the next test.
    const QStringList failures = scope->dialogs().failures();
    scope.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

void tst_ReportStreamUnit::expectRefused(TReportControl &control, const QByteArray &stream)
{
    // The control's own saved stream is the snapshot: a refused load must leave every byte of it
    // unchanged.
    const QByteArray before = control.SaveToBytes();
    const int boxes = scope->dialogs().shown().size();
    // The box is registered as expected before the load; an unexpected box would turn up in the
    // failures reported at cleanup.
    scope->dialogs().expectBox(TQXBoxKind::Information, QStringLiteral("格式不正确"));
    QVERIFY(!control.LoadFromBytes(stream));
    QCOMPARE(scope->dialogs().shown().size(), boxes + 1);
    QCOMPARE(scope->dialogs().shown().last().text, QStringLiteral("格式不正确"));
    QCOMPARE(control.SaveToBytes(), before);
}

void tst_ReportStreamUnit::newTableStream()
{
    TReportControl c;
    UseA4Page(c);
    c.NewTable(6, 10);
    const QByteArray bytes = c.SaveToBytes();
    // The size and offsets pin the exact byte layout of a new 6 × 10 table, so any change to the
    // writer shows up here.
    QCOMPARE(bytes.size(), 11299);
    // The first two bytes are the magic 0xAA57 stored low byte first; the next four bytes are the
    // scale, 100, which zoomIsNotLoaded also reads at offset 2.
    QCOMPARE(bytes.left(6), QByteArray::fromHex("57aa64000000"));
    // The int at offset 6 opens the page record and is the page width; damagedStreams uses the
    // same offset for its "page" key.
    QCOMPARE(ReadIntAt(bytes, 6), 794);
    QCOMPARE(ReadIntAt(bytes, 55), 10);   // lines
    QCOMPARE(ReadIntAt(bytes, 59), 6);    // cells of line 0
    // 99 + 32 is where the first cell record starts, behind its 32-byte line record, and a cell's
    // width sits 12 bytes into it, as damagedStreams also patches.
    QCOMPARE(ReadIntAt(bytes, 99 + 32 + 12), 113); // first cell's width

    TReportControl back;
    QVERIFY(back.LoadFromBytes(bytes));
    // A loaded stream must save back byte for byte, so every field read is either used or kept.
    QCOMPARE(back.SaveToBytes(), bytes);
    QCOMPARE(back.LineCount(), 10);
    QCOMPARE(back.PageWidth(), 794);
    QCOMPARE(back.SavedPageWidth(), 794);
    QCOMPARE(back.Line(9)->Cell(5)->CellRect(), c.Line(9)->Cell(5)->CellRect());
}

void tst_ReportStreamUnit::versions_data()
{
    QTest::addColumn<int>("magic");
    QTest::addColumn<QString>("format");
    // The format column is what DisplayFormat must read back; the oldest version stores no
    // formats, so it expects an empty string.
    QTest::newRow("0xAA55 without formats") << 0xAA55 << QString();
    QTest::newRow("0xAA56 with formats") << 0xAA56 << QStringLiteral("0.00");
    QTest::newRow("0xAA57 with pictures") << 0xAA57 << QStringLiteral("0.00");
}

void tst_ReportStreamUnit::versions()
{
    QFETCH(int, magic);
    QFETCH(QString, format);
    TTestStream s = sampleStream();
    s.magic = quint16(magic);
    // Only 0xAA57 stores pictures, so the older versions are built without picture bytes.
    if (magic != 0xAA57)
        s.lines[1][1].bmp.clear();
    TReportControl c;
    QVERIFY(c.LoadFromBytes(BuildTestStream(s)));
    QCOMPARE(c.Line(0)->Cell(0)->CellText(), QStringLiteral("收费项目"));
    QCOMPARE(c.Line(0)->Cell(1)->DisplayFormat(), format);
    QCOMPARE(c.Line(1)->Cell(1)->HasPicture(), magic == 0xAA57);
    QCOMPARE(c.Line(1)->Cell(0)->CellText(), QStringLiteral("A\r\nB"));

    // Saved again as the newest version, and read back the same.
    const QByteArray saved = c.SaveToBytes();
    // Whatever version was read, saving writes the newest magic, whose low byte 0x57 comes first.
    QCOMPARE(quint8(saved[0]), quint8(0x57));
    TReportControl again;
    QVERIFY(again.LoadFromBytes(saved));
    QCOMPARE(again.SaveToBytes(), saved);
}

void tst_ReportStreamUnit::mergeReferences()
{
    TReportControl c;
    QVERIFY(c.LoadFromBytes(BuildTestStream(sampleStream())));
    TReportCell *owner = c.Line(0)->Cell(0);
    TReportCell *slave = c.Line(2)->Cell(0);
    // Both ends of the merge are linked after loading: the owner lists exactly its one slave and
    // the slave points back to it.
    QCOMPARE(owner->OwnedCells(), std::vector<TReportCell *>{slave});
    QCOMPARE(slave->OwnerCell(), owner);
    QVERIFY(!c.Line(1)->Cell(0)->IsSlave());

    // Written back as owner (−1, −1) with k = 1 and (2, 0), and (0, 0) with k = 0 on the slave.
    TTestStream layout = sampleStream();
    QHash<QString, int> at;
    // The build is used only for its table of offsets, keyed by names such as "owner0.0".
    BuildTestStream(layout, &at);
    const QByteArray saved = c.SaveToBytes();
    // The saved texts have the built lengths, so the built offsets hold for the saved stream.
    QCOMPARE(saved.size(), BuildTestStream(layout).size());
    const int o = at.value(QStringLiteral("owner0.0"));
    // An owner record holds its own owner line and cell, here −1 and −1 for none, then the count
    // k, then k (line, cell) pairs.
    QCOMPARE(ReadIntAt(saved, o), -1);
    QCOMPARE(ReadIntAt(saved, o + 4), -1);
    QCOMPARE(ReadIntAt(saved, o + 8), 1);
    QCOMPARE(ReadIntAt(saved, o + 12), 2);
    QCOMPARE(ReadIntAt(saved, o + 16), 0);
    const int so = at.value(QStringLiteral("owner2.0"));
    // The slave's record names its owner (0, 0) and lists no cells of its own.
    QCOMPARE(ReadIntAt(saved, so), 0);
    QCOMPARE(ReadIntAt(saved, so + 4), 0);
    QCOMPARE(ReadIntAt(saved, so + 8), 0);
}

void tst_ReportStreamUnit::loadedMergeGrowsItsLowestLine()
{
    // Slaves stored bottom first, a stale line top: the layout on loading still grows the lowest line.
    TTestStream s;
    s.lines = {QList<TTestCell>(1), QList<TTestCell>(1), QList<TTestCell>(1)};
    s.lines[0][0].text = QByteArray("1\r\n2\r\n3\r\n4\r\n5");
    s.lines[0][0].owned = {{2, 0}, {1, 0}};
    s.lines[1][0].owner = {0, 0};
    s.lines[2][0].owner = {0, 0};
    QHash<QString, int> at;
    QByteArray bytes = BuildTestStream(s, &at);
    PatchInt(bytes, at.value(QStringLiteral("cell2.0")) - 32 + 12, 0); // line 2 stored at the top
    TReportControl c;
    QVERIFY(c.LoadFromBytes(bytes));
    QCOMPARE(c.Line(0)->LineHeight(), 20);
    QCOMPARE(c.Line(1)->LineHeight(), 20);
    QCOMPARE(c.Line(2)->LineHeight(), 44);
    QCOMPARE(c.Line(0)->Cell(0)->CellRect().Height(), 84);
}

void tst_ReportStreamUnit::storedHeightsNeverSurvive()
{
    // Two merges under owners too narrow for text; the stored heights of owners and slaves are
    // recomputed on loading, whatever they say.
    TTestStream s;
    s.lines = {QList<TTestCell>(1), QList<TTestCell>(1), QList<TTestCell>(1), QList<TTestCell>(1)};
    for (int owner : {0, 2}) {
        // A 10-pixel owner is too narrow for any text, so the heights stored for both merges are
        // the only thing that could make them tall.
        s.lines[owner][0].width = 10;
        s.lines[owner][0].owned = {{owner + 1, 0}};
        s.lines[owner + 1][0].owner = {owner, 0};
    }
    QHash<QString, int> at;
    const QByteArray built = BuildTestStream(s, &at);
    // Writes one value into each owner's RequiredCellHeight, 56 bytes into its cell, and into each
    // slave's MinCellHeight, 52 bytes into its cell.
    const auto patched = [&](int value) {
        QByteArray bytes = built;
        for (int owner : {0, 2}) {
            PatchInt(bytes, at.value(QStringLiteral("cell%1.0").arg(owner)) + 56, value);     // RequiredCellHeight
            PatchInt(bytes, at.value(QStringLiteral("cell%1.0").arg(owner + 1)) + 52, value); // MinCellHeight
        }
        return bytes;
    };

    TReportControl c;
    // With 900 stored, every line still comes out 20 pixels high, so the loader recomputes the
    // heights instead of trusting them.
    QVERIFY(c.LoadFromBytes(patched(900)));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(c.Line(i)->LineHeight(), 20);
    QCOMPARE(c.Line(2)->Cell(0)->CellRect(), (TReportRect{77, 117, 87, 157}));
    QCOMPARE(c.Line(2)->Cell(0)->RequiredCellHeight(), 20);
    QCOMPARE(c.Line(3)->Cell(0)->MinCellHeight(), 20);

    TReportPageSettings page;
    TReportLineList lines;
    // The engine path, without a control, must give the same layout once the heights are
    // recalculated and the lines laid out from the top margin: four lines of 20 end at 77 + 80.
    QVERIFY(ReadReportStream(patched(900), 0, page, lines));
    RecalcReportCellHeights(lines);
    LayoutReportLines(lines, page.TopMarginPx);
    QCOMPARE(lines[3]->LineRect().Bottom, 77 + 80);

    // Heights no page can have refuse the file.
    expectRefused(c, patched(2000000000));
}

void tst_ReportStreamUnit::keptFields()
{
    TTestStream s = sampleStream();
    // These header values are not used by the model; keptFields checks only that they are written
    // back unchanged.
    s.carriedByte = 7;
    s.carriedA = 1234;
    s.carriedB = -5;
    s.trailer[0] = 256;
    s.trailer[1] = 2;
    s.trailer[2] = 2970;
    s.trailer[3] = 2100;
    s.trailer[4] = 4;
    // A 60-byte font record filled with values a font would not normally hold; the record must
    // come back byte for byte, not rebuilt from parsed fields.
    QByteArray odd(60, '\0');
    for (int i = 0; i < 60; ++i)
        odd[i] = char(0x80 + i);
    odd[0] = char(0xF0);
    // The first four bytes form the little-endian int 0xFFFFFFF0, which is −16.
    odd[1] = odd[2] = odd[3] = char(0xFF); // height −16
    odd[28] = 'X';
    odd[29] = '\0';
    s.lines[0][1].font = odd;
    QHash<QString, int> at;
    const QByteArray built = BuildTestStream(s, &at);

    TReportControl c;
    QVERIFY(c.LoadFromBytes(built));
    QCOMPARE(c.PageSettings().CarriedIntA, 1234);
    // The first trailer value is read as the paper size and the last as the first footer line.
    QCOMPARE(c.PaperSize(), 256);
    QCOMPARE(c.FirstFooterLine(), 4);
    const QByteArray saved = c.SaveToBytes();
    // The nine bytes at offset 46 are one byte and two four-byte ints, which hold the three
    // carried values set above.
    QCOMPARE(saved.mid(46, 9), built.mid(46, 9));                       // carried values
    QCOMPARE(saved.mid(at.value(QStringLiteral("font0.1")), 60), odd);  // font record byte for byte
    // The trailer is the last 20 bytes, five four-byte ints.
    QCOMPARE(saved.right(20), built.right(20));                         // trailer
}

void tst_ReportStreamUnit::pictureIsFollowedByFont()
{
    TTestStream s = sampleStream();
    TLogFont f = DefaultReportLogFont();
    f.SetFaceName(QStringLiteral("黑体"));
    // The font record comes right after the picture bytes, so the face name only reads back if the
    // reader found where the BMP ends.
    s.lines[1][1].font = f.ToBytes();
    TReportControl c;
    QVERIFY(c.LoadFromBytes(BuildTestStream(s)));
    const TReportCell *cell = c.Line(1)->Cell(1);
    QCOMPARE(cell->PictureBmp(), TestBmp());
    // TestBmp is a 4 × 3 picture, decoded from the stored BMP bytes.
    QCOMPARE(cell->Picture().size(), QSize(4, 3));
    QCOMPARE(cell->LogFont().FaceName(), QStringLiteral("黑体"));

    // A picture set through the model is stored as BMP and survives a round trip.
    QImage image(5, 7, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    c.Line(0)->Cell(1)->SetPicture(image);
    TReportControl back;
    QVERIFY(back.LoadFromBytes(c.SaveToBytes()));
    QCOMPARE(back.Line(0)->Cell(1)->Picture().size(), QSize(5, 7));
    QCOMPARE(back.Line(0)->Cell(1)->Picture().pixelColor(2, 2), QColor(Qt::blue));
    back.Line(0)->Cell(1)->ClearPicture();
    QVERIFY(!back.Line(0)->Cell(1)->HasPicture());
    // A flag without picture bytes is never written.
    QVERIFY(!back.Line(0)->Cell(1)->SetPictureBmp(QByteArray("BMjunk")));
}

void tst_ReportStreamUnit::zoomIsNotLoaded()
{
    TTestStream s = sampleStream();
    // A stored scale of 150 and a control already at 50 both give way: loading always resets the
    // zoom to 100.
    s.scale = 150;
    TReportControl c;
    c.SetScale(50);
    QVERIFY(c.LoadFromBytes(BuildTestStream(s)));
    QCOMPARE(c.ReportScale(), 100);
    // 794 is the page width at 100 percent, the same value newTableStream reads from offset 6.
    QCOMPARE(c.ControlWidth(), 794);
    QCOMPARE(ReadIntAt(c.SaveToBytes(), 2), 100);
}

void tst_ReportStreamUnit::truncatedStreamsAreRefused()
{
    const QByteArray full = BuildTestStream(sampleStream());
    TReportControl c;
    // The control holds a different table with a selection, so a partly applied load would show up
    // in the saved bytes or in the selection.
    UseA4Page(c);
    c.NewTable(2, 2);
    c.Line(0)->Cell(0)->SetCellText(QStringLiteral("原表"));
    SelectAt(c, {{1, 1}});
    const QByteArray before = c.SaveToBytes();
    // Every prefix from 0 bytes up to one byte short is tried, each of which must be refused with
    // one box, so the box is registered again on each pass.
    for (int n = 0; n < full.size(); ++n) {
        scope->dialogs().expectBox(TQXBoxKind::Information, QStringLiteral("格式不正确"));
        if (c.LoadFromBytes(full.left(n)))
            QFAIL(qPrintable(QStringLiteral("a stream cut at %1 of %2 bytes was accepted").arg(n).arg(full.size())));
    }
    QCOMPARE(c.SaveToBytes(), before);
    QCOMPARE(c.SelectCells(), std::vector<TReportCell *>{c.Line(1)->Cell(1)});
    // The whole stream still loads after all the refusals.
    QVERIFY(c.LoadFromBytes(full));
}

void tst_ReportStreamUnit::damagedStreams_data()
{
    // A row patches the int at the named offset plus shift with value; an empty field writes value
    // over the magic, and "built" builds a changed sample chosen by the row's tag.
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("value");

    QTest::newRow("magic 0xAA58") << QString() << 0 << 0xAA58;
    QTest::newRow("negative line count") << "L" << 0 << -1;
    QTest::newRow("line count past the bytes") << "L" << 0 << 0x7fffffff;
    QTest::newRow("line with no cells") << "count1" << 0 << 0;
    QTest::newRow("cell count past the bytes") << "count1" << 0 << 100000;
    // Texts are limited to 3000 bytes; 2000 is under the limit but longer than the bytes left in
    // the stream.
    QTest::newRow("text longer than 3000 bytes") << "text0.0" << 0 << 3001;
    QTest::newRow("text length past the bytes") << "text0.0" << 0 << 2000;
    QTest::newRow("negative text length") << "text0.0" << 0 << -4;
    QTest::newRow("owned count past the bytes") << "k0.0" << 0 << 0x10000000;
    QTest::newRow("negative owned count") << "k0.0" << 0 << -1;
    // Four bytes after k is the line of the first owned pair and eight bytes after it the cell; 3
    // is past the last of the three lines, and 2 is past the last of the two cells.
    QTest::newRow("owned line out of range") << "k0.0" << 4 << 3;
    QTest::newRow("owned cell out of range") << "k0.0" << 8 << 2;
    // Four bytes after the slave's owner line comes its owner cell; 1 names (0, 1), which owns
    // nothing.
    QTest::newRow("owner line out of range") << "owner2.0" << 0 << 9;
    QTest::newRow("owner cell out of range") << "owner2.0" << 4 << 5;
    QTest::newRow("slave names another owner") << "owner2.0" << 4 << 1;
    // Setting the first pair's line to 0 makes cell (0, 0) list itself.
    QTest::newRow("cell owns itself") << "k0.0" << 4 << 0;
    // Merges that are whole at both ends only when read together: built, not patched.
    QTest::newRow("owner does not list the slave") << "built" << 0 << 0;
    QTest::newRow("slave does not name the owner") << "built" << 0 << 0;
    QTest::newRow("slave above its owner") << "built" << 0 << 0;
    QTest::newRow("slave that owns cells") << "built" << 0 << 0;
    QTest::newRow("slave on its owner's line") << "built" << 0 << 0;
    QTest::newRow("page width 0") << "page" << 0 << 0;
    QTest::newRow("cell width out of range") << "cell0.1" << 12 << 2000000000;
    QTest::newRow("negative cell width") << "cell0.1" << 12 << -40;
    QTest::newRow("negative text inset") << "cell0.1" << 0 << -5;
    QTest::newRow("negative left margin") << "page" << 8 << -77;
    QTest::newRow("negative bottom margin in millimetres") << "page" << 36 << -15;
    QTest::newRow("cell height out of range") << "cell0.1" << 52 << 2000000000;
    QTest::newRow("required height out of range") << "cell0.0" << 56 << 2000000000;
    QTest::newRow("negative cell height out of range") << "cell0.1" << 52 << -2000000000;
    // Negative shifts reach back from the first cell into its 32-byte line record: 4 bytes in is
    // the line height, 12 the top, 24 a field of the line's rectangle.
    QTest::newRow("line height out of range") << "cell0.0" << -32 + 4 << 2000000000;
    QTest::newRow("line top out of range") << "cell1.0" << -32 + 12 << -2000000000;
    // A stored rectangle is bounded so that widening it or adding an edge cannot overflow.
    QTest::newRow("line rectangle at INT_MAX") << "cell0.0" << -32 + 24 << INT_MAX;
    QTest::newRow("cell rectangle at INT_MIN") << "cell0.1" << 16 << INT_MIN;
    QTest::newRow("text rectangle at INT_MAX") << "cell1.0" << 44 << INT_MAX;
    QTest::newRow("cell left at INT_MAX") << "cell0.1" << 8 << INT_MAX;
    // Inside the BMP, offset 2 is the file-size field and offset 14 the info header's size, which
    // a valid header sets to 40.
    QTest::newRow("picture longer than the stream") << "picture1.1" << 2 << 0x7fff0000;
    QTest::newRow("picture with a bad header") << "picture1.1" << 14 << 99;
}

void tst_ReportStreamUnit::damagedStreams()
{
    QFETCH(QString, field);
    QFETCH(int, shift);
    QFETCH(int, value);
    QHash<QString, int> at;
    QByteArray bytes = BuildTestStream(sampleStream(), &at);
    // The page record starts at byte 6, right after the magic and the scale.
    at.insert(QStringLiteral("page"), 6);
    if (field.isEmpty()) {
        // The magic is stored low byte first.
        bytes[0] = char(value & 0xff);
        bytes[1] = char(value >> 8);
    } else if (field == QLatin1String("built")) {
        const QByteArray tag(QTest::currentDataTag());
        TTestStream s = sampleStream();
        if (tag == "owner does not list the slave") {
            // Cell (1, 1) names (0, 1) as its owner, but (0, 1) lists no cells.
            s.lines[1][1].owner = {0, 1};
        } else if (tag == "slave does not name the owner") {
            // Cell (0, 0) still lists (2, 0), but (2, 0) no longer names an owner.
            s.lines[2][0].owner = {};
        } else if (tag == "slave above its owner") {
            s.lines[0][0].owned.clear();
            s.lines[2][0].owner = {};
            s.lines[2][0].owned = {{0, 0}};
            s.lines[0][0].owner = {2, 0};
        } else if (tag == "slave on its owner's line") {
            s.lines[1][0].owned = {{1, 1}};
            s.lines[1][1].owner = {1, 0};
        } else {
            // The remaining tag, "slave that owns cells": (1, 0) is a slave of (0, 0) and at the
            // same time the owner of (2, 1).
            s.lines[1][0].owner = {0, 0};
            s.lines[0][0].owned = {{1, 0}, {2, 0}};
            s.lines[1][0].owned = {{2, 1}};
            s.lines[2][1].owner = {1, 0};
        }
        bytes = BuildTestStream(s);
    } else {
        QVERIFY2(at.contains(field), qPrintable(field));
        PatchInt(bytes, at.value(field) + shift, value);
    }
    TReportControl c;
    UseA4Page(c);
    c.NewTable(3, 2);
    expectRefused(c, bytes);
    QString why;
    TReportPageSettings page;
    TReportLineList lines;
    // The engine reader must refuse the same bytes, give a reason and leave the line list empty
    // instead of half filled.
    QVERIFY(!ReadReportStream(bytes, 0, page, lines, &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(lines.empty());
}

void tst_ReportStreamUnit::bmpLength_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("length");
    // ReportBmpLength returns how many bytes the BMP at the given offset takes, or −1 when they do
    // not form a whole BMP.
    const QByteArray bmp = TestBmp(5, 2);
    QTest::newRow("Qt's BMP") << bmp << qint64(bmp.size());
    // Bytes after the BMP are not counted, so a reader can go on to the record that follows.
    QTest::newRow("followed by more bytes") << bmp + QByteArray(60, 'x') << qint64(bmp.size());
    QTest::newRow("cut short") << bmp.left(bmp.size() - 1) << qint64(-1);
    QTest::newRow("not BM") << QByteArray("XM") + bmp.mid(2) << qint64(-1);
    QByteArray huge = bmp;
    // Offset 18 is the width in the BMP info header; 100000 columns need far more pixel bytes than
    // are present.
    PatchInt(huge, 18, 100000); // width × height past the pixels present
    QTest::newRow("dimensions past the size") << huge << qint64(-1);
    QByteArray zero = bmp;
    PatchInt(zero, 18, 0);
    QTest::newRow("zero width") << zero << qint64(-1);
    QTest::newRow("empty") << QByteArray() << qint64(-1);
}

void tst_ReportStreamUnit::bmpLength()
{
    QFETCH(QByteArray, data);
    QFETCH(qint64, length);
    QCOMPARE(ReportBmpLength(data, 0), length);
}

void tst_ReportStreamUnit::filesAndPositions()
{
    TReportControl c;
    UseA4Page(c);
    c.NewTable(2, 2);
    c.Line(0)->Cell(0)->SetCellText(QStringLiteral("文件"));
    c.UpdateLines();
    QTemporaryDir dir;
    // Saved to a file and loaded back, the control yields exactly the same stream.
    const QString name = dir.filePath(QStringLiteral("000000000001"));
    c.SaveToFile(name);
    TReportControl back;
    QVERIFY(back.LoadFromFile(name));
    QCOMPARE(back.SaveToBytes(), c.SaveToBytes());

    // A stream at a position inside a larger device; nothing after it is touched.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    buffer.write(QByteArray(10, 'h'));
    // The stream is written from position 10, after ten filler bytes, and the device is left after
    // it, so "tail" is appended behind the stream.
    QVERIFY(c.SaveToStream(buffer, 10));
    buffer.write(QByteArray("tail"));
    TReportControl fromBuffer;
    // Loading from position 10 skips the filler, and the bytes after the stream do not disturb it.
    QVERIFY(fromBuffer.LoadFromStream(buffer, 10));
    QCOMPARE(fromBuffer.Line(0)->Cell(0)->CellText(), QStringLiteral("文件"));

    bool thrown = false;
    try {
        // A missing file raises EQXException instead of returning false.
        back.LoadFromFile(dir.filePath(QStringLiteral("missing")));
    } catch (const EQXException &) {
        thrown = true;
    }
    QVERIFY(thrown);
    // The control that failed to load keeps its two lines.
    QCOMPARE(back.LineCount(), 2);
}

void tst_ReportStreamUnit::engineReadsWithoutControl()
{
    TReportPageSettings page;
    TReportLineList lines;
    QVERIFY(ReadReportStream(BuildTestStream(sampleStream()), 0, page, lines));
    QCOMPARE(int(lines.size()), 3);
    // Lines read by the engine belong to no control.
    QCOMPARE(lines[0]->OwnerControl(), nullptr);
    QCOMPARE(page.PageWidth, 794);
    RecalcReportCellHeights(lines);
    LayoutReportLines(lines, page.TopMarginPx);
    // The owner reaches over its own line and its slave's line only.
    QCOMPARE(lines[0]->Cell(0)->CellRect().Height(), 40);
    QCOMPARE(lines[1]->LineHeight(), 36); // "A" CR LF "B"
    // A page stream writes every display format empty.
    const QByteArray page0 = WriteReportStream(page, lines, false);
    TReportLineList again;
    QVERIFY(ReadReportStream(page0, 0, page, again));
    QCOMPARE(again[0]->Cell(1)->DisplayFormat(), QString());
    QCOMPARE(again[0]->Cell(1)->CellText(), QStringLiteral("金额"));
}

void tst_ReportStreamUnit::savedTemplatesReadBack_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("firstWidth");
    QTest::addColumn<int>("dragHeight");
    // Loading lays the lines out; the saved lefts, tops and heights are those of the layout.
    QTest::newRow("a 1,000,000-pixel cell before another") << 1 << 1000000 << 0;
    QTest::newRow("lines of 1,000,000 pixels down past 10^8") << 120 << 100 << 1000000;
}

void tst_ReportStreamUnit::savedTemplatesReadBack()
{
    QFETCH(int, lineCount);
    QFETCH(int, firstWidth);
    QFETCH(int, dragHeight);
    TTestStream s;
    for (int i = 0; i < lineCount; ++i)
        s.lines << QList<TTestCell>(2);
    s.lines[0][0].width = firstWidth;
    QHash<QString, int> at;
    QByteArray bytes = BuildTestStream(s, &at);
    for (int i = 0; i < lineCount; ++i) {
        // Eight bytes into each line record goes the height under test.
        PatchInt(bytes, at.value(QStringLiteral("cell%1.0").arg(i)) - 32 + 8, dragHeight);
        // Each second cell is stored with a stale left of 77; loading moves it to 77 plus the
        // first cell's width.
        PatchInt(bytes, at.value(QStringLiteral("cell%1.1").arg(i)) + 8, 77); // stale left
    }
    TReportControl c;
    QVERIFY(c.LoadFromBytes(bytes));
    const QByteArray saved = c.SaveToBytes();
    TReportControl back;
    QVERIFY(back.LoadFromBytes(saved));
    QCOMPARE(back.SaveToBytes(), saved);
    QCOMPARE(back.Line(0)->Cell(1)->CellLeft(), 77 + firstWidth);
    // Line heights never drop below 20, so a stored 0 lays out as 20 pixels per line.
    QCOMPARE(back.Line(lineCount - 1)->LineTop(), 77 + (lineCount - 1) * std::max(dragHeight, 20));
}

namespace {

// An uncompressed BMP of the given size and depth, all pixels zero.
QByteArray blankBmp(int width, int height, int bits)
{
    // BMP rows are padded to whole four-byte words; at 8192 pixels and 1 bit, (8192 + 31) / 32 × 4
    // = 1024 bytes. The qint64 keeps width × bits from overflowing.
    const qint64 row = (qint64(width) * bits + 31) / 32 * 4;
    // Depths up to 8 bits carry a palette of 2^bits four-byte entries, 8 bytes for 1 bit.
    const int palette = bits <= 8 ? (1 << bits) * 4 : 0;
    const qint64 size = 14 + 40 + palette + row * height;
    QByteArray b(size, '\0');
    char *p = b.data();
    p[0] = 'B';
    p[1] = 'M';
    // File size at offset 2 and pixel offset at 10 go in the file header; the 40-byte info header
    // follows with size, width, height, one plane and the bit depth, leaving compression zero.
    qToLittleEndian<quint32>(quint32(size), p + 2);
    qToLittleEndian<quint32>(quint32(14 + 40 + palette), p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(width, p + 18);
    qToLittleEndian<qint32>(height, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(quint16(bits), p + 28);
    return b;
}

} // namespace

void tst_ReportStreamUnit::largePictures_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("loads");
    QTest::newRow("40 million pixels") << 8000 << 5000 << true;
    // 8192 × 8192 is 64 Mi pixels, the largest picture accepted; one more line is refused as
    // damage and not merely left undecoded.
    QTest::newRow("64 Mi pixels, the largest") << 8192 << 8192 << true;
    QTest::newRow("one line more") << 8192 << 8193 << false;
}

void tst_ReportStreamUnit::largePictures()
{
    // What the reader takes as a sound picture also decodes; what it refuses is refused as damage.
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, loads);
    TTestStream s = sampleStream();
    s.lines[1][1].bmp = blankBmp(width, height, 1);
    const QByteArray bytes = BuildTestStream(s);
    TReportControl c;
    UseA4Page(c);
    c.NewTable(2, 2);
    if (!loads) {
        expectRefused(c, bytes);
        return;
    }
    QVERIFY(c.LoadFromBytes(bytes));
    QCOMPARE(c.Line(1)->Cell(1)->Picture().size(), QSize(width, height));
    // The same bytes that loaded are also accepted when set on a cell through the model.
    QVERIFY(c.Line(0)->Cell(0)->SetPictureBmp(s.lines[1][1].bmp));
}

namespace {

// Lowers the address-space limit of this process for its lifetime.
class TAddressSpaceLimit
{
public:
    // Reads the process's current VmSize from /proc/self/status, which is in kB, and lowers only
    // the soft RLIMIT_AS to that size plus the headroom.
    explicit TAddressSpaceLimit(qint64 headroom)
    {
        getrlimit(RLIMIT_AS, &m_old);
        QFile status(QStringLiteral("/proc/self/status"));
        qint64 used = 0;
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("VmSize:"))
                    used = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
            }
        }
        rlimit lowered = m_old;
        lowered.rlim_cur = rlim_t(used + headroom);
        // Active only if VmSize was found and setrlimit succeeded; otherwise nothing was changed
        // and the test skips.
        m_active = used > 0 && setrlimit(RLIMIT_AS, &lowered) == 0;
    }
    // The hard limit was never touched, so the soft limit can be raised back to its old value
    // here.
    ~TAddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_old); }
    bool active() const { return m_active; }

private:
    rlimit m_old{};
    bool m_active = false;
};

} // namespace

void tst_ReportStreamUnit::loadReservesWhatTheFileHolds()
{
    TReportControl c;
    UseA4Page(c);
    c.NewTable(3, 3);
    c.Line(0)->Cell(0)->SetCellText(QStringLiteral("收费"));
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("000000000001"));
    c.SaveToFile(name);
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QBuffer sequential;
    sequential.setData(bytes);

    // 64 MiB more than the process has: far more than a small template needs.
    TReportControl back;
    bool loaded = false;
    bool loadedFromStream = false;
    QString error;
    {
        // The limit holds only inside this block; its destructor restores the old one before the
        // checks below, and on a skip too.
        TAddressSpaceLimit limit(64LL * 1024 * 1024);
        if (!limit.active())
            QSKIP("the address-space limit cannot be lowered here");
        try {
            // A load that reserved memory by more than the small file holds would throw
            // std::bad_alloc here instead of finishing.
            loaded = back.LoadFromFile(name);
            QVERIFY(sequential.open(QIODevice::ReadOnly));
            // readAll left the file at its end, so it is rewound before loading the stream from
            // position 0.
            file.seek(0);
            loadedFromStream = back.LoadFromStream(file, 0);
        } catch (const std::bad_alloc &) {
            error = QStringLiteral("out of memory");
        }
    }
    QCOMPARE(error, QString());
    QVERIFY(loaded);
    QVERIFY(loadedFromStream);
    QCOMPARE(back.SaveToBytes(), bytes);
}

void tst_ReportStreamUnit::twoByteCodesRoundTrip()
{
    // Every two-byte code of the GBK space comes back as it was read, the user-defined areas included.
    QByteArray all;
    // Lead bytes 0x81–0xFE and trail bytes 0x40–0xFE except 0x7F: 126 × 190 = 23940 codes, 47880
    // bytes.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail != 0x7F)
                all += char(lead) + QByteArray(1, char(trail));
        }
    }
    bool ok = false;
    const QString text = FromGbkCodes(all, &ok);
    QVERIFY(ok);
    // Counting code points in UCS-4 shows that each two-byte code became exactly one character,
    // including the few outside the BMP.
    QCOMPARE(text.toUcs4().size(), all.size() / 2); // one character each, a few beyond the BMP
    QVERIFY(ToGbkCodes(text, &ok) == all);
    QVERIFY(ok);

    // Through a template: user-defined codes, U+01F9 and the euro sign of older files.
    TTestStream s = sampleStream();
    s.lines[0][1].text = QByteArray("\xA8\xBF\xAA\xA1\xFE\xFE\xA1\x40\xF8\xA1\x81\x40x");
    s.lines[0][1].format = QByteArray("\xA2\xE3");
    TReportControl c;
    QVERIFY(c.LoadFromBytes(BuildTestStream(s)));
    QCOMPARE(c.Line(0)->Cell(1)->CellText().left(1), QStringLiteral("ǹ"));
    const QByteArray saved = c.SaveToBytes();
    QHash<QString, int> at;
    BuildTestStream(s, &at);
    // The compared span is the text length int, the 13 text bytes, the format length int and the 2
    // format bytes, all of which must be written as they were read.
    QCOMPARE(saved.mid(at.value(QStringLiteral("text0.1")), 4 + 13 + 4 + 2),
             BuildTestStream(s).mid(at.value(QStringLiteral("text0.1")), 4 + 13 + 4 + 2));
    // A character typed in is stored under its two-byte code too; one without such a code is '?'.
    c.Line(0)->Cell(0)->SetCellText(QStringLiteral("ǹ€\U0001F600"));
    TReportControl back;
    QVERIFY(back.LoadFromBytes(c.SaveToBytes()));
    // The emoji has no two-byte code, so it is stored as '?', and the other two characters come
    // back as typed.
    QCOMPARE(back.Line(0)->Cell(0)->CellText(), QStringLiteral("ǹ€?"));
}

// QTEST_MAIN provides main and runs every test slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_ReportStreamUnit)
#include "tst_ReportStreamUnit.moc"
