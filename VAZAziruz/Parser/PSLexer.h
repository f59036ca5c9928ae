// Cuts the UTF-8 text of one statement into the grammar's tokens. The text is
// scanned in place (with two NUL bytes behind it); all of the scanner's
// memory, and the parser's grown stacks, come from the lexer's tracked
// allocator, so nothing of a parse outlives its lexer.
#pragma once

#include "Support/TrackedMallocWrapper.h"

#include <string>

namespace Tolva {
namespace VAZAziruz {

class PSAbstractParseTreeBuilder;

class PSLexer
{
public:
    // The scanner's private data: its allocator and the last token's text.
    struct Context
    {
        Support::TrackedMallocWrapper m_mallocWrapper;
        std::string m_lastToken;
    };

    // Fails with "LexerScannerInitFail" when the scanner cannot be created.
    PSLexer();
    ~PSLexer();
    PSLexer(const PSLexer&) = delete;
    PSLexer& operator=(const PSLexer&) = delete;

    // Takes the text over and makes the scanner read it in place.
    void SetStringToParse(std::string in_text);

    void* GetScanner() const { return m_scanner; }
    Support::TrackedMallocWrapper& GetMallocWrapper() { return m_context.m_mallocWrapper; }
    // The current text up to its first NUL byte, and the last token's text.
    std::string GetBufferText() const;
    std::string GetLastTokenText() const { return m_context.m_lastToken; }

private:
    void DropBuffer();

    Context m_context;
    void* m_scanner;
    void* m_buffer;
    std::string m_text;
};

} // namespace VAZAziruz
} // namespace Tolva
