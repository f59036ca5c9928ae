/* SQL interval literals: INTERVAL [+|-] 'value' qualifier, plain or inside
   the ODBC escape braces. The actions fill the context's IntervalData. */
%require "3.2"
%define api.pure full
%define parse.trace
%define api.prefix {tolva_interval_parser_}
%parse-param {Tolva::Support::IntervalParserContext* context}
%lex-param {Tolva::Support::IntervalParserContext* context}

%code requires {
#include "Support/IntervalParser/IntervalParserContext.h"
}

%union {
    struct
    {
        const char* Data;
        int Length;
    } stringVal;
    int d;
}

%code {
#include "Support/IntervalParser/IntervalParserHooks.h"

using Tolva::Support::IntervalData;
using Tolva::Support::IntervalType;

// The parser stack grows through the parse's tracked allocations.
#define YYSTACK_USE_ALLOCA 0
#define YYMALLOC(size) context->GetMallocWrapper().Malloc(size)
#define YYFREE(block) context->GetMallocWrapper().Free(block)
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

namespace {

// The start and end field codes of START TO END, as interval kinds.
IntervalType PairType(int in_start, int in_end)
{
    using namespace Tolva::Support;
    static const struct
    {
        int m_start;
        int m_end;
        IntervalType m_type;
    } pairs[] = {{YEAR, MONTH, YEAR_TO_MONTH},     {DAY, HOUR, DAY_TO_HOUR},       {DAY, MINUTE, DAY_TO_MINUTE},
                 {DAY, SECOND, DAY_TO_SECOND},     {HOUR, MINUTE, HOUR_TO_MINUTE}, {HOUR, SECOND, HOUR_TO_SECOND},
                 {MINUTE, SECOND, MINUTE_TO_SECOND}};
    for (const auto& pair : pairs)
    {
        if ((pair.m_start == in_start) && (pair.m_end == in_end))
        {
            return pair.m_type;
        }
    }
    return INVALIDINTERVALTYPE;
}

void SetLeading(IntervalData& io_data, bool in_given, int in_precision)
{
    io_data.m_leadingPrecision = in_given ? static_cast<Tolva::tolva_uint32>(in_precision) : 2;
    io_data.m_hasLeadingPrecision = in_given;
}

void SetSeconds(IntervalData& io_data, bool in_given, int in_precision)
{
    io_data.m_secondsPrecision = static_cast<Tolva::tolva_uint16>(in_given ? in_precision : 6);
    io_data.m_hasSecondsPrecision = in_given;
}

} // namespace
}

%token YEAR_T MONTH_T DAY_T HOUR_T MINUTE_T SECOND_T TO_T INTERVAL_T
%token <stringVal> INTERVALVALUE_T
%token <d> PRECISION_T

%type <d> NON_SECOND_DATETIME_FIELD SECOND_DATETIME_FIELD START_FIELD END_FIELD

%start INTERVALLITERAL

%%

INTERVALLITERAL
    : INTERVAL_T SIGN INTERVALSTRING INTERVALQUALIFIER
    | '{' INTERVAL_T SIGN INTERVALSTRING INTERVALQUALIFIER '}'
    ;

SIGN
    : '+'       { context->GetIntervalData().m_signValue = 0; }
    | '-'       { context->GetIntervalData().m_signValue = 1; }
    | %empty    { context->GetIntervalData().m_signValue = 0; }
    ;

INTERVALQUALIFIER
    : SINGLE_DATETIME_FIELD
    | START_FIELD TO_T END_FIELD    { context->GetIntervalData().m_intervalType = PairType($1, $3); }
    ;

SINGLE_DATETIME_FIELD
    : NON_SECOND_DATETIME_FIELD INTERVAL_LEADING_FIELD_PRECISION_OPT
        { context->GetIntervalData().m_intervalType = static_cast<IntervalType>($1); }
    | SECOND_DATETIME_FIELD INTERVAL_SECONDS_LEADING_FIELD_AND_FRACTIONAL_PRECISION_OPT
        { context->GetIntervalData().m_intervalType = Tolva::Support::SECOND; }
    ;

START_FIELD
    : NON_SECOND_DATETIME_FIELD INTERVAL_LEADING_FIELD_PRECISION_OPT    { $$ = $1; }
    ;

END_FIELD
    : NON_SECOND_DATETIME_FIELD                                         { $$ = $1; }
    | SECOND_DATETIME_FIELD INTERVAL_FRACTIONAL_SECONDS_PRECISION_OPT   { $$ = $1; }
    ;

INTERVAL_LEADING_FIELD_PRECISION_OPT
    : '(' PRECISION_T ')'
        {
            SetLeading(context->GetIntervalData(), true, $2);
            context->GetIntervalData().m_secondsPrecision = 0;
            context->GetIntervalData().m_hasSecondsPrecision = false;
        }
    | %empty
        {
            SetLeading(context->GetIntervalData(), false, 0);
            context->GetIntervalData().m_secondsPrecision = 0;
            context->GetIntervalData().m_hasSecondsPrecision = false;
        }
    ;

INTERVAL_FRACTIONAL_SECONDS_PRECISION_OPT
    : '(' PRECISION_T ')'   { SetSeconds(context->GetIntervalData(), true, $2); }
    | %empty                { SetSeconds(context->GetIntervalData(), false, 0); }
    ;

INTERVAL_SECONDS_LEADING_FIELD_AND_FRACTIONAL_PRECISION_OPT
    : '(' PRECISION_T ')'
        {
            SetLeading(context->GetIntervalData(), true, $2);
            SetSeconds(context->GetIntervalData(), false, 0);
        }
    | '(' PRECISION_T ',' PRECISION_T ')'
        {
            SetLeading(context->GetIntervalData(), true, $2);
            SetSeconds(context->GetIntervalData(), true, $4);
        }
    | %empty
        {
            SetLeading(context->GetIntervalData(), false, 0);
            SetSeconds(context->GetIntervalData(), false, 0);
        }
    ;

NON_SECOND_DATETIME_FIELD
    : YEAR_T    { $$ = Tolva::Support::YEAR; }
    | MONTH_T   { $$ = Tolva::Support::MONTH; }
    | DAY_T     { $$ = Tolva::Support::DAY; }
    | HOUR_T    { $$ = Tolva::Support::HOUR; }
    | MINUTE_T  { $$ = Tolva::Support::MINUTE; }
    ;

SECOND_DATETIME_FIELD
    : SECOND_T  { $$ = Tolva::Support::SECOND; }
    ;

INTERVALSTRING
    : INTERVALVALUE_T
        {
            context->OnIntervalStringParsed(
                Tolva::Support::IntervalTextSpan($1.Data, static_cast<size_t>($1.Length)));
        }
    ;

%%
