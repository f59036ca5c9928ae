// The C-style entry points between the generated interval parser and
// scanner, and the error routine of the parser.
#pragma once

#include "Support/IntervalParser/IntervalParserContext.h"

union TOLVA_INTERVAL_PARSER_STYPE;

int tolva_interval_parser_parse(Tolva::Support::IntervalParserContext* context);

// The scanner: the next token, 0 at the end of the text.
int tolva_interval_parser_lex(TOLVA_INTERVAL_PARSER_STYPE* value, void* scanner,
                              Tolva::Support::IntervalParserContext* context);

// The parser's form: the scanner the context points at.
int tolva_interval_parser_lex(TOLVA_INTERVAL_PARSER_STYPE* value, Tolva::Support::IntervalParserContext* context);

// "syntax error" is left to the caller (the parse fails); any other
// message is thrown as a tolva_wstring.
void tolva_interval_parser_error(Tolva::Support::IntervalParserContext* context, const char* message);

extern int tolva_interval_parser_debug;
