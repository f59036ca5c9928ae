// value LIKE pattern [ESCAPE escape] under a collation's LIKE matcher.
#include "VAZAziruz/ETree/Boolean/ETLikePredicate.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_LIKE_UNIT = "ETree/Boolean/ETLikePredicate";

void PrepareForRetrieval(ETDataRequest& io_request)
{
    // The escape request gets its data holder only when there is an ESCAPE operand, yet
    // CheckListeners passes it every time.
    if (nullptr != io_request.GetSqlData())
    {
        io_request.GetSqlData()->SetNull(false);
        io_request.GetSqlData()->SetLength(0);
    }
}

void CreateRequest(ETDataRequest& io_request, SqlTypeMetadata* in_metadata)
{
    io_request.CreateSqlData(in_metadata, true);
    io_request.SetMaxSize(RETRIEVE_ALL_DATA);
}

bool IsNullOrEmpty(const SqlData& in_data)
{
    return in_data.IsNull() || (0 == in_data.GetLength());
}

} // namespace

ETLikePredicate::ETLikePredicate(SqlTypeMetadata* in_metadata, SharedPtr<ICollation> in_collation,
                                 bool in_emptyStringRule, SharedPtr<ETValueExpr> in_matchValue,
                                 SharedPtr<ETValueExpr> in_pattern, SharedPtr<ETValueExpr> in_escape)
    : ETBinaryExprT(in_matchValue, in_pattern), m_cachedResult(ET_FALSE), m_patternListener(true),
      m_matchListener(true), m_collation(in_collation), m_escape(in_escape), m_emptyStringRule(in_emptyStringRule)
{
    // Checked before the type is used to build the holders below.
    if ((nullptr == in_metadata) || m_collation.IsNull())
    {
        SETHROW_INVALID_ARG(ET_LIKE_UNIT);
    }
    CreateRequest(m_matchData, in_metadata);
    CreateRequest(m_patternData, in_metadata);
    if (!m_escape.IsNull())
    {
        CreateRequest(m_escapeData, in_metadata);
    }
    // The matcher is told only the pattern's encoding, and Match receives the value as bare bytes,
    // so the two must agree.
    TOLVA_ASSERT(m_patternData.GetSqlData()->GetMetadata()->GetEncoding() ==
                 m_matchData.GetSqlData()->GetMetadata()->GetEncoding());
}

void ETLikePredicate::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitLikePredicate(this);
}

void ETLikePredicate::Open()
{
    m_leftOperand->Open();
    m_rightOperand->Open();
    if (!m_escape.IsNull())
    {
        m_escape->Open();
    }
}

void ETLikePredicate::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
    if (!m_escape.IsNull())
    {
        m_escape->Close();
    }
}

bool ETLikePredicate::IsOpen()
{
    // A missing escape counts as open, otherwise a LIKE without ESCAPE could never report itself
    // open.
    return m_leftOperand->IsOpen() && m_rightOperand->IsOpen() && (m_escape.IsNull() || m_escape->IsOpen());
}

void ETLikePredicate::Reset()
{
    m_leftOperand->Reset();
    m_rightOperand->Reset();
    if (!m_escape.IsNull())
    {
        m_escape->Reset();
    }
}

// Returns a bit mask: 1 when the pattern changed, 2 when the match value did, 3 for both. The
// listeners are only read here; each is cleared once the work it calls for has succeeded.
int ETLikePredicate::CheckListeners()
{
    PrepareForRetrieval(m_matchData);
    PrepareForRetrieval(m_patternData);
    PrepareForRetrieval(m_escapeData);
    return (m_patternListener.IsInvalid() ? 1 : 0) | (m_matchListener.IsInvalid() ? 2 : 0);
}

bool ETLikePredicate::DoEmptyStringCheck() const
{
    // Both sides must be NULL or empty: under the rule NULL LIKE '' is true, while 'a' LIKE ''
    // goes on to the matcher.
    return m_emptyStringRule && IsNullOrEmpty(*m_matchData.GetSqlData()) &&
           IsNullOrEmpty(*m_patternData.GetSqlData());
}

// Builds m_matcher from the pattern that Evaluate has already retrieved. False means the escape is
// NULL; the old matcher and the listener's mark then stay as they were, so the pattern is not
// taken as compiled.
bool ETLikePredicate::CompilePattern()
{
    const tolva_byte* escape = nullptr;
    tolva_uint32 escapeLength = 0;
    if (!m_escape.IsNull())
    {
        m_escape->RetrieveData(m_escapeData);
        SqlData& data = *m_escapeData.GetSqlData();
        if (data.IsNull())
        {
            return false;
        }
        escape = static_cast<const tolva_byte*>(data.GetBuffer());
        escapeLength = data.GetLength();
        // Decoded so that the test below counts characters instead of the stored length. An empty
        // escape takes the literal, so its buffer is not read.
        const tolva_wstring text = (0 == escapeLength)
                                       ? tolva_wstring("")
                                       : tolva_wstring(escape, static_cast<tolva_int32>(escapeLength),
                                                       data.GetMetadata()->GetEncoding());
        // Exactly one character that is not itself a wildcard: '!' passes, while '', '!!', '%' and
        // '_' throw.
        if ((1 != text.GetLength()) || (tolva_wstring("_") == text) || (tolva_wstring("%") == text))
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_ESC_CHAR), std::vector<tolva_wstring>{text}));
        }
    }
    SqlData& pattern = *m_patternData.GetSqlData();
    static const tolva_byte s_empty[1] = {0};
    const tolva_byte* patternBytes = static_cast<const tolva_byte*>(pattern.GetBuffer());
    // A holder without a buffer is replaced by a one-byte array, so the matcher gets a real
    // pointer. Without ESCAPE the escape goes in as null with length 0. Detach hands the new
    // matcher over to m_matcher.
    m_matcher = m_collation
                    ->CreateLikeMatcher((nullptr == patternBytes) ? s_empty : patternBytes, pattern.GetLength(), escape,
                                        escapeLength, pattern.GetMetadata()->GetEncoding())
                    .Detach();
    // Cleared only now, so that an exception above leaves the pattern marked as changed and the
    // next evaluation compiles it again.
    m_patternListener.ClearInvalid();
    return true;
}

ETBoolean ETLikePredicate::Evaluate()
{
    // Must precede the retrievals, because it also empties the holders they fill.
    const int changes = CheckListeners();
    m_leftOperand->RetrieveData(m_matchData);
    m_rightOperand->RetrieveData(m_patternData);
    // Comes before the NULL test, which would otherwise answer unknown: NULL LIKE NULL is true
    // under the rule and unknown without it.
    if (DoEmptyStringCheck())
    {
        return ETBoolean(ET_TRUE);
    }
    if (m_matchData.GetSqlData()->IsNull() || m_patternData.GetSqlData()->IsNull())
    {
        return ETBoolean(ET_UNKNOWN);
    }
    // The cached answer is set only by a completed match, and the early returns leave the
    // listeners alone, so with no change reported the last match still holds.
    if (0 == changes)
    {
        return m_cachedResult;
    }
    // When only the value changed (mask 2) the compiled matcher is reused, so a constant pattern
    // is compiled once for many rows. Masks 1 and 3 compile again.
    if ((0 != (changes & 1)) || m_matcher.IsNull())
    {
        if (!CompilePattern())
        {
            return ETBoolean(ET_UNKNOWN);
        }
    }
    static const tolva_byte s_empty[1] = {0};
    SqlData& value = *m_matchData.GetSqlData();
    const void* bytes = (nullptr == value.GetBuffer()) ? s_empty : value.GetBuffer();
    m_cachedResult = m_matcher->Match(bytes, value.GetLength()) ? ETBoolean(ET_TRUE) : ETBoolean(ET_FALSE);
    // Cleared after the result is stored, so a match that throws is tried again.
    m_matchListener.ClearInvalid();
    return m_cachedResult;
}
