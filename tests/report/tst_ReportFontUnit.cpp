// The stored font record, its Qt font and the line breaking of cell texts.
#include "ReportFontUnit.h"
#include "QXGbkUnit.h"
#include "QXLocaleTestSupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QRawFont>
#include <QtTest>
#include <climits>

namespace {

// The face a font draws in, by its name table: the same bytes whatever name the machine's language lists it under.
QByteArray drawnFace(const QFont &font)
{
    const QByteArray names = QRawFont::fromFont(font).fontTable("name");
    return names.isEmpty() ? QByteArray() : QCryptographicHash::hash(names, QCryptographicHash::Sha1).toHex();
}

// fonts-wqy-microhei's fixed-pitch face, beside the report's own; fontconfig also knows it as 文泉驿等宽微米黑
// and 文泉驛等寬微米黑.
const QString MonoFace = QStringLiteral("WenQuanYi Micro Hei Mono");

const char DrawnFaceOption[] = "--drawn-face";

// The child run of faceByEitherName: what a record naming the face draws in under this environment's
// language, as "name table<TAB>family the font carries<TAB>family drawn".
int printDrawnFace(const QString &face)
{
    TLogFont record = DefaultReportLogFont();
    record.SetFaceName(face);
    const QFont font = ReportQFont(record);
    QTextStream(stdout) << drawnFace(font) << '\t' << font.families().value(0) << '\t' << QFontInfo(font).family() << '\n';
    return 0;
}

} // namespace

class tst_ReportFontUnit : public QObject
{
    Q_OBJECT
private slots:
    void defaultRecordBytes();
    void recordKeepsUnknownBytes();
    void qtFont_data();
    void qtFont();
    void faceByEitherName_data();
    void faceByEitherName();
    void extremeHeights_data();
    void extremeHeights();
    void wrap_data();
    void wrap();
    void qtMeasurerIsConsistent();
};

void tst_ReportFontUnit::defaultRecordBytes()
{
    const QByteArray b = DefaultReportLogFont().ToBytes();
    QCOMPARE(b.size(), 60);
    QCOMPARE(b.left(4), QByteArray::fromHex("f0ffffff")); // −16
    QCOMPARE(b.mid(16, 4), QByteArray(4, '\0'));         // weight 0
    QCOMPARE(int(b.at(23)), 1);                          // character set
    QCOMPARE(b.mid(28, 5), ToGbk(QStringLiteral("宋体")) + QByteArray(1, '\0'));
    QCOMPARE(DefaultReportLogFont().FaceName(), QStringLiteral("宋体"));
}

void tst_ReportFontUnit::recordKeepsUnknownBytes()
{
    QByteArray raw(60, '\0');
    for (int i = 0; i < 60; ++i)
        raw[i] = char(i * 7 + 3);
    raw[28] = 'A';
    raw[29] = '\0'; // face "A", then bytes after the terminator that must survive
    TLogFont f = TLogFont::FromBytes(raw);
    QCOMPARE(f.ToBytes(), raw);
    QCOMPARE(f.FaceName(), QStringLiteral("A"));

    f.SetFaceName(QStringLiteral("黑体"));
    QCOMPARE(f.FaceName(), QStringLiteral("黑体"));
    QCOMPARE(f.ToBytes().left(28), raw.left(28));
    // A face longer than the record is cut at a character boundary and stays terminated.
    f.SetFaceName(QString(40, QChar(0x6C49)));
    QCOMPARE(f.FaceName(), QString(15, QChar(0x6C49)));
}

void tst_ReportFontUnit::qtFont_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");

    QTest::newRow("宋体 12pt") << QStringLiteral("宋体") << -16 << 0 << ReportFallbackFamily << 16 << false;
    QTest::newRow("黑体 bold") << QStringLiteral("黑体") << -21 << 700 << ReportFallbackFamily << 21 << true;
    QTest::newRow("missing Latin face") << QStringLiteral("Times New Roman") << -16 << 400 << ReportFallbackFamily << 16 << false;
    QTest::newRow("installed face") << QStringLiteral("DejaVu Sans") << -20 << 0 << QStringLiteral("DejaVu Sans") << 20 << false;
    QTest::newRow("height 0") << QStringLiteral("宋体") << 0 << 0 << ReportFallbackFamily << 16 << false;
}

void tst_ReportFontUnit::qtFont()
{
    QFETCH(QString, face);
    QFETCH(int, height);
    QFETCH(int, weight);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    if (family != ReportFallbackFamily && !QFontDatabase::families().contains(family))
        QSKIP("face not installed here");

    TLogFont f = DefaultReportLogFont();
    f.SetFaceName(face);
    f.SetHeight(height);
    f.SetWeight(weight);
    const QFont q = ReportQFont(f);
    QCOMPARE(q.families().value(0), family);
    QCOMPARE(q.pixelSize(), pixels);
    QCOMPARE(q.bold(), bold);
    // The face drawn is the one named, under whichever of its names the machine's locale gives it (the stand-in
    // reads 文泉驿微米黑 under zh_CN); the stand-in is a Chinese face.
    QCOMPARE(QFontInfo(q).family(), QFontInfo(QFont(family)).family());
    if (family == ReportFallbackFamily)
        QVERIFY(QRawFont::fromFont(q).supportsCharacter(QChar(0x6536)));

    // The record made back from the font keeps the size and weight.
    const TLogFont back = LogFontFromQFont(q, f);
    QCOMPARE(back.Height(), -pixels);
    QCOMPARE(back.Weight() >= 700, bold);
}

void tst_ReportFontUnit::faceByEitherName_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QByteArray>("locale");

    for (const QByteArray &locale : {QByteArray("C.UTF-8"), QByteArray("zh_CN.UTF-8")}) {
        QTest::addRow("English name under %s", locale.constData()) << MonoFace << locale;
        QTest::addRow("Chinese name under %s", locale.constData()) << QStringLiteral("文泉驿等宽微米黑") << locale;
        QTest::addRow("traditional Chinese name under %s", locale.constData()) << QStringLiteral("文泉驛等寬微米黑") << locale;
    }
}

void tst_ReportFontUnit::faceByEitherName()
{
    // A template names the face as its designer's machine listed it; every machine draws that face, not the
    // stand-in. The font database is filled once under the process's language, hence a child per language.
    QFETCH(QString, face);
    QFETCH(QByteArray, locale);
    QVERIFY2(!InstalledReportFamily(MonoFace).isEmpty(), "WenQuanYi Micro Hei Mono comes with fonts-wqy-microhei");
    QFont monoFont;
    monoFont.setFamilies({MonoFace});
    const QByteArray mono = drawnFace(monoFont);
    QVERIFY(!mono.isEmpty());
    QVERIFY(mono != drawnFace(QFont(ReportFallbackFamily)));

    TQXCLocale machine(locale);
    QVERIFY2(machine.isValid(), qPrintable(machine.error()));
    machine.putInEnvironment();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // fontconfig reads the language from FC_LANG before LC_ALL.
    environment.remove(QStringLiteral("FC_LANG"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(DrawnFaceOption), face});
    QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QStringList seen = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char('\t'));
    QCOMPARE(seen.size(), 3);
    QVERIFY2(seen.at(0).toLatin1() == mono, qPrintable(QStringLiteral("drawn in %1").arg(seen.at(2))));
    // The font carries the face's name as this machine lists it, so that QFontInfo and the measurer agree.
    QCOMPARE(seen.at(1), seen.at(2));
}

void tst_ReportFontUnit::extremeHeights_data()
{
    QTest::addColumn<int>("height");

    QTest::newRow("most negative") << int(INT_MIN);
    QTest::newRow("most positive") << int(INT_MAX);
    QTest::newRow("just past the cap") << -2001;
}

void tst_ReportFontUnit::extremeHeights()
{
    // A damaged record's height never wraps: fonts and fixed line heights stop at 2000 pixels.
    QFETCH(int, height);
    TLogFont f = DefaultReportLogFont();
    f.SetHeight(height);
    QCOMPARE(ReportQFont(f).pixelSize(), 2000);
    QCOMPARE(TFixedReportTextMeasurer().LineHeight(f), 2000);
}

void tst_ReportFontUnit::wrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");

    // Fixed measurer, height 16: ASCII 8 pixels, Chinese 16.
    QTest::newRow("empty") << QString() << 100 << QStringList{QString()};
    QTest::newRow("fits") << QStringLiteral("AB CD") << 100 << QStringList{QStringLiteral("AB CD")};
    QTest::newRow("closing CR LF adds no line") << QStringLiteral("AB\r\n") << 100 << QStringList{QStringLiteral("AB")};
    QTest::newRow("inner CR LF") << QStringLiteral("AB\r\nCD") << 100 << QStringList{QStringLiteral("AB"), QStringLiteral("CD")};
    QTest::newRow("empty line kept") << QStringLiteral("A\r\n\r\nB") << 100 << QStringList{QStringLiteral("A"), QString(), QStringLiteral("B")};
    QTest::newRow("lone LF and CR") << QStringLiteral("A\nB\rC") << 100 << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    QTest::newRow("break at blank, blank dropped") << QStringLiteral("aaa bbb") << 40 << QStringList{QStringLiteral("aaa"), QStringLiteral("bbb")};
    QTest::newRow("exact fit") << QStringLiteral("aaa bbb") << 56 << QStringList{QStringLiteral("aaa bbb")};
    QTest::newRow("Chinese breaks anywhere") << QStringLiteral("收费项目") << 40 << QStringList{QStringLiteral("收费"), QStringLiteral("项目")};
    QTest::newRow("word after Chinese") << QStringLiteral("金额abc") << 40 << QStringList{QStringLiteral("金额"), QStringLiteral("abc")};
    QTest::newRow("long word split") << QStringLiteral("abcdefgh") << 24 << QStringList{QStringLiteral("abc"), QStringLiteral("def"), QStringLiteral("gh")};
    QTest::newRow("leading blanks kept") << QStringLiteral("  ab") << 100 << QStringList{QStringLiteral("  ab")};
    QTest::newRow("no room: one character a line") << QStringLiteral("汉字") << 0 << QStringList{QStringLiteral("汉"), QStringLiteral("字")};
}

void tst_ReportFontUnit::wrap()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    const TFixedReportTextMeasurer m;
    QCOMPARE(ReportWrapText(m, DefaultReportLogFont(), text, width), lines);
}

void tst_ReportFontUnit::qtMeasurerIsConsistent()
{
    // The real measurer: a line is as high as the font, and Chinese wraps by its own widths.
    const TQtReportTextMeasurer m;
    const TLogFont f = DefaultReportLogFont();
    const int h = m.LineHeight(f);
    QVERIFY2(h >= 16 && h <= 24, qPrintable(QString::number(h)));
    const double w = m.TextWidth(f, QStringLiteral("汉"));
    QVERIFY(w > 10 && w <= 17);
    const QStringList lines = ReportWrapText(m, f, QStringLiteral("汉汉汉汉"), int(2 * w) + 1);
    QCOMPARE(lines, (QStringList{QStringLiteral("汉汉"), QStringLiteral("汉汉")}));
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], DrawnFaceOption) == 0) {
        QGuiApplication app(argc, argv);
        return printDrawnFace(QString::fromUtf8(argv[2]));
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_ReportFontUnit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ReportFontUnit.moc"
