// One reentrant interval literal parser with its scanner and text copy, reused for any number of literals.
#include "Support/IntervalParser/IntervalParser.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/IntervalParser/IntervalGrammar.hpp"
#include "Support/IntervalParser/IntervalParserHooks.h"
#include "Support/IntervalParser/IntervalScanner.hpp"
#include "Support/NumberCast.h"
#include "Support/TolvaAbort.h"

#include <cstring>
#include <string>

namespace Tolva {
namespace Support {

// The scanner gets the address of m_context as its extra data, so the context must exist before it
// and outlive it. Initialisation happens inside the assert, whose argument therefore has to be
// evaluated in every build.
IntervalParser::IntervalParser() : m_scanner(nullptr)
{
    TOLVA_ASSERT(!tolva_interval_parser_lex_init_extra(&m_context, &m_scanner));
    TOLVA_ASSERT(m_scanner);
    // Stores the address of a member of this object, which a copied or moved parser would leave
    // pointing at the old one.
    m_context.m_scanner = &m_scanner;
}

IntervalParser::~IntervalParser()
{
    TOLVA_ASSERT(!tolva_interval_parser_lex_destroy(m_scanner));
}

bool IntervalParser::Parse(IntervalTextSpan in_text, IntervalData& out_data)
{
    out_data = IntervalData();
    // OnIntervalStringParsed asserts that no value has been recorded yet, so one from an earlier
    // parse must not remain.
    m_context.m_intervalString.reset();

    const size_t length = in_text.size();
    m_scanBuff.clear();
    m_scanBuff.reserve(length + 2);
    m_scanBuff.insert(m_scanBuff.end(), in_text.data(), in_text.data() + length);
    m_scanBuff.push_back('\0');
    // Flex scans the buffer in place and demands two NUL bytes at its end, both counted in the
    // length: 10 characters give 12.
    m_scanBuff.push_back('\0');
    const tolva_int32 scanLength =
        tolva_number_cast_throw<tolva_int32>(m_scanBuff.size(), __func__, __FILE__, __LINE__);

    YY_BUFFER_STATE m_state = tolva_interval_parser__scan_buffer(m_scanBuff.data(), scanLength, m_scanner);
    TOLVA_ASSERT(m_state);

    m_context.m_intervalData = &out_data;
    int result = 1;
    try
    {
        result = tolva_interval_parser_parse(&m_context);
    }
    catch (...)
    {
        // The context must not keep a pointer to the caller's record, and the buffer state must go
        // before the scanner is used again.
        m_context.m_intervalData = nullptr;
        m_context.m_intervalString.reset();
        tolva_interval_parser__delete_buffer(m_state, m_scanner);
        TOLVA_RETHROW;
    }
    const bool accepted = (0 == result);
    if (accepted)
    {
        TOLVA_ASSERT(m_context.m_intervalString);
        const IntervalTextSpan value = *m_context.m_intervalString;
        TOLVA_ASSERT(value.data() >= m_scanBuff.data());
        TOLVA_ASSERT(value.data() + value.size() <= m_scanBuff.data() + m_scanBuff.size());
        out_data.m_intervalValue = value;
    }
    m_context.m_intervalData = nullptr;
    m_context.m_intervalString.reset();
    // Frees only flex's state; the characters belong to m_scanBuff, so the value span stays
    // readable.
    tolva_interval_parser__delete_buffer(m_state, m_scanner);
    return accepted;
}

} // namespace Support
} // namespace Tolva

// Bison calls this form; it fetches the scanner from the context.
int tolva_interval_parser_lex(TOLVA_INTERVAL_PARSER_STYPE* value, Tolva::Support::IntervalParserContext* context)
{
    return tolva_interval_parser_lex(value, *context->GetScannerPtr(), context);
}

void tolva_interval_parser_error(Tolva::Support::IntervalParserContext*, const char* message)
{
    // Only this exact text is let through; a longer message that starts with it would be thrown.
    if (0 == strcmp("syntax error", message))
    {
        return;
    }
    TOLVA_THROW(Tolva::Support::tolva_wstring::CreateFromUTF8(
        std::string("Tolva::Support::IntervalParser::Parse() failed: ") + message));
}
