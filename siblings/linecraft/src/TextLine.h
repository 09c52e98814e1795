#pragma once
#include <atomic>
#include <mutex>
#include "TextLines.h"

namespace LINECRAFT {

// The hits of one line, shared by the line and every hit source handed out for it.
class CLineHitSource : public INTERNAL_IFC::ITextLineHitSource
{
public:
    explicit CLineHitSource(const CTextLineHitList<CTextLineHitPtr>* hits);

    int GetHitCount() override { return static_cast<int>(m_hits.size()); }
    HRESULT GetHits(CTextLineHitList<CTextLineHitPtr>* hits) override;
    const std::vector<CTextLineHitPtr>& Hits() const { return m_hits; }

private:
    // Own copies: a caller that changes its hits afterwards changes nothing here.
    std::vector<CTextLineHitPtr> m_hits;
};

// The lines around a hit line and the marks of its group. Apart from the line, because the line's own
// selection mark and the group's are two different things with the same names.
class CLineSurrounding : public INTERNAL_IFC::ITextLineSurrounding
{
public:
    void SetLines(const boost::shared_ptr<ITextLineList>& before, const boost::shared_ptr<ITextLineList>& after);

    void GetLinesBefore(boost::shared_ptr<ITextLineList>* lines) override;
    void GetLinesAfter(boost::shared_ptr<ITextLineList>* lines) override;
    void SetExpanded(bool expanded) override;
    bool IsExpanded() override { return m_expanded; }
    bool HasExpandedState() override { return m_hasExpandedState; }
    void SetSelected(bool selected) override { m_selected = selected; }
    bool IsSelected() override { return m_selected; }

private:
    // Made on first request, so that a line without surrounding lines answers empty lists, never null.
    boost::shared_ptr<ITextLineList> GetOrMake(boost::shared_ptr<ITextLineList>& lines);

    std::mutex m_lock;
    boost::shared_ptr<ITextLineList> m_before;
    boost::shared_ptr<ITextLineList> m_after;
    std::atomic<bool> m_expanded{false};
    std::atomic<bool> m_hasExpandedState{false};
    std::atomic<bool> m_selected{false};
};

// A text line with its hits. Text and hits never change; the marks are set on the UI thread and may be
// read from others.
class CTextLine : public INTERNAL_IFC::ITextLine
{
public:
    CTextLine(int lineNumber, int filePosition, const CString& text, int offset, int flags,
              const CTextLineHitList<CTextLineHitPtr>* hits);

    void GetText(CString* text) override { *text = m_text; }
    int GetLineNumber() override { return m_lineNumber; }
    int64_t GetFilePosition() override { return m_filePosition; }
    int GetOffset() override { return m_offset; }
    void GetHitSource(boost::shared_ptr<INTERNAL_IFC::ITextLineHitSource>* source) override { *source = m_hits; }
    bool IsSelected() override { return m_selected; }
    void SetSelected(bool selected) override { m_selected = selected; }
    int GetFlags() override { return m_flags; }
    int GetHitCount() override { return m_hits->GetHitCount(); }
    int GetLength() override { return m_text.GetLength(); }
    CString GetTextCopy() override { return m_text; }
    // The text itself: it never changes and lives as long as the line.
    const CString& Text() const { return m_text; }
    int Number() const { return m_lineNumber; }
    void SetSurroundingLines(const boost::shared_ptr<ITextLineList>& before,
                             const boost::shared_ptr<ITextLineList>& after) override;
    INTERNAL_IFC::ITextLineSurrounding* GetSurrounding() override { return &m_surrounding; }
    // The highlight of the first hit whose term has an enabled one; read when asked, so a colour the user
    // changes later is the one given.
    void GetColorSource(boost::shared_ptr<INTERNAL_IFC::ITextLineColorSource>* source) override;

private:
    const int m_lineNumber;
    const int64_t m_filePosition;
    const CString m_text;
    const int m_offset;
    const int m_flags;
    const boost::shared_ptr<CLineHitSource> m_hits;
    std::atomic<bool> m_selected{false};
    CLineSurrounding m_surrounding;
};

} // namespace LINECRAFT
