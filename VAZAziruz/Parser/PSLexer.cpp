// Cuts the UTF-8 text of one statement into the grammar's tokens.
#include "VAZAziruz/Parser/PSLexer.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "VAZAziruz/Parser/PSParseTreeLexHooks.h"
#include "VAZAziruz/Parser/PSParserLogicException.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Owns one scanner and the text it reads in place. SetStringToParse drops the previous scan buffer
// before it replaces the text under it, and leaves m_text empty if scanning cannot start. The
// destructor drops the buffer before the scanner, because deleting a buffer needs a live scanner.
PSLexer::PSLexer() : m_scanner(nullptr), m_buffer(nullptr)
{
    m_scanner = PSScannerCreate(&m_context);
    if (nullptr == m_scanner)
    {
        TOLVA_THROW(PSParserLogicException(tolva_wstring(L"LexerScannerInitFail")));
    }
}

PSLexer::~PSLexer()
{
    DropBuffer();
    PSScannerDestroy(m_scanner);
}

void PSLexer::DropBuffer()
{
    if (nullptr != m_buffer)
    {
        PSScannerDeleteBuffer(m_scanner, m_buffer);
        m_buffer = nullptr;
    }
}

void PSLexer::SetStringToParse(std::string in_text)
{
    DropBuffer();
    m_text.clear();
    try
    {
        m_text = std::move(in_text);
        m_text.push_back('\0');
        m_text.push_back('\0');
        // The size includes both NUL bytes, so the 8 bytes of "SELECT 1" are passed as 10.
        m_buffer = PSScannerScanBuffer(m_scanner, &m_text[0], m_text.size());
    }
    catch (...)
    {
        m_text.clear();
        TOLVA_RETHROW;
    }
    if (nullptr == m_buffer)
    {
        m_text.clear();
        TOLVA_THROW(PSParserLogicException(tolva_wstring(L"LexerScannerInitFail")));
    }
}

std::string PSLexer::GetBufferText() const
{
    return std::string(m_text.c_str());
}
