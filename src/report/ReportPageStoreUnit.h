// The finished pages of a report run, kept in a temporary file rather than in memory, so that a
// report of any length needs the memory of one page; every picture is kept once per run and the
// pages refer to it, decoded once.
#pragma once

#include "ReportStreamUnit.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTemporaryFile;

class TReportPageStore
{
public:
    TReportPageStore();
    ~TReportPageStore();
    TReportPageStore(const TReportPageStore &) = delete;
    TReportPageStore &operator=(const TReportPageStore &) = delete;

    /// Forgets every page and picture.
    void clear();
    /// Gives a text that depends on the page count ("第 1/9 页"): text(keyword, page, page count),
    /// pages counted from 1. The count is known only when the last page is in, so such a text is
    /// set in its cell, as if it had been there when the page was written, when the page is read.
    using TPageCountText = std::function<QString(const QString &keyword, int page, int pageCount)>;
    void setPageCountText(TPageCountText text) { m_pageCountText = std::move(text); }

    /// Appends a filled page as WriteReportStream(page, lines, false) writes it, its pictures kept
    /// apart. The texts of the cells in `pageCount` are keywords that the page-count text replaces
    /// when the page is read. Throws EQXException when the temporary file cannot be written.
    void append(const TReportPageSettings &page, const TReportLineList &lines,
                const std::vector<const TReportCell *> &pageCount = {});

    int size() const { return static_cast<int>(m_pages.size()); }
    bool empty() const { return m_pages.empty(); }
    /// Page i (from 0) as one stream, its pictures in place: the bytes WriteReportStream wrote.
    /// Empty when the temporary file cannot be read back.
    QByteArray at(int i) const;
    QByteArray front() const { return at(0); }
    QByteArray back() const { return at(size() - 1); }
    /// Page i (from 0) read into lines; its cells share the run's pictures, and a text that stood
    /// whole on one line when written is known to, so painting need not break it again. False (and
    /// why) when the page cannot be read back.
    bool read(int i, TReportPageSettings &page, TReportLineList &lines, QString *why = nullptr) const;

    /// Pictures kept for the pages, each once.
    int pictureCount() const { return static_cast<int>(m_pictures.size()); }

private:
    struct TPage
    {
        qint64 offset = 0;
        qint64 length = 0;
        int firstPicture = 0;
        int pictureRefs = 0;
        int firstText = 0;
        int textRefs = 0;
        // One mark a cell, in stream order: its text stood whole on one line when written.
        std::size_t firstCell = 0;
        std::size_t cells = 0;
        // The widths of the marked texts, after the page's bytes.
        qint64 widthBytes = 0;
        int measurerGeneration = -1;
    };
    struct TPictureRef
    {
        qint64 position = 0;
        int picture = 0;
    };
    struct TTextRef
    {
        int line = 0;
        int cell = 0;
        QString keyword;
    };
    int keepPicture(const QByteArray &bmp, const QImage &image);
    /// Page i's bytes as written, without its pictures, and with `widths` the widths of its
    /// one-line texts. Empty when the file cannot be read back.
    QByteArray readStripped(const TPage &page, QByteArray *widths = nullptr) const;

    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_end = 0;
    std::vector<TPage> m_pages;
    std::vector<TPictureRef> m_refs;
    std::vector<TTextRef> m_texts;
    std::vector<bool> m_oneLine;
    TPageCountText m_pageCountText;
    std::vector<TReportPicture> m_pictures;
    // Copies of one picture share their bytes; a picture that arrives in bytes of its own is
    // recognised by its content.
    QHash<const char *, int> m_byBuffer;
    QHash<QByteArray, int> m_byContent;
};
