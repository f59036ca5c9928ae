/* The SQL statements the driver accepts, with the parse tree each yields.
   Every action builds its nodes through the builder's node factory; a null
   node ends the parse. Error keys reported through yyerror become the first
   parameter of the parser's "ParsingFailure". */
%require "3.2"
%define api.pure full
%define api.prefix {ps_grammar_}
%define api.location.type {Tolva::VAZAziruz::PSTokenLocation}
%define lr.type ielr
/* Every shift/reduce conflict is resolved by shifting: a built-in function
   name followed by '(' (7), a string after {NATIVE (2), PIVOT or UNPIVOT
   after a table primary (2), '(' directly followed by ')' in a procedure
   call (1), '(' after an interval literal's field or TO SECOND (9), FORMAT
   after the words of a type name (1), SEARCH or CYCLE after a common table
   expression's subquery and CYCLE after its SEARCH clause (3). The four
   reduce/reduce conflicts of the LALR(1) automaton vanish with IELR(1);
   the build fails on any reduce/reduce conflict. */
%expect 25
%locations
%parse-param {Tolva::VAZAziruz::PSAbstractParseTreeBuilder* in_ptBuilder}
%lex-param {Tolva::VAZAziruz::PSAbstractParseTreeBuilder* in_ptBuilder}

%code requires {
#include "VAZAziruz/Parser/PSAbstractParseTreeBuilder.h"

/* Both types are plain data: compiled as C++, the parser may then move its
   stacks to larger blocks (up to YYMAXDEPTH entries) instead of failing with
   "memory exhausted" once the first 200 are full. */
#define PS_GRAMMAR_STYPE_IS_TRIVIAL 1
#define PS_GRAMMAR_LTYPE_IS_TRIVIAL 1

namespace Tolva {
namespace VAZAziruz {
class PSParseNode;
} // namespace VAZAziruz
} // namespace Tolva
}

%union {
    char* text;
    Tolva::VAZAziruz::PSParseNode* node;
}

%code {
#include "Support/TolvaAbort.h"
#include "VAZAziruz/Parser/PSGrammarActions.h"
#include "VAZAziruz/Parser/PSLexer.h"
#include "VAZAziruz/Parser/PSLimitChecker.h"
#include "VAZAziruz/Parser/PSParseNode.h"
#include "VAZAziruz/Parser/PSParseTreeGrammarHooks.h"
#include "tools/tools.h"

#include <type_traits>

using namespace Tolva::VAZAziruz;

static_assert(std::is_trivial<PS_GRAMMAR_STYPE>::value && std::is_trivial<PS_GRAMMAR_LTYPE>::value,
              "the parser's stacks are moved as bytes");

int ps_grammar_lex(PS_GRAMMAR_STYPE* out_value, PS_GRAMMAR_LTYPE* io_location, PSAbstractParseTreeBuilder* in_ptBuilder);
int ps_scanner_lex(PS_GRAMMAR_STYPE* out_value, PS_GRAMMAR_LTYPE* io_location, void* in_scanner,
                   PSAbstractParseTreeBuilder* in_ptBuilder);
void ps_grammar_error(PS_GRAMMAR_LTYPE* in_location, PSAbstractParseTreeBuilder* in_ptBuilder, const char* in_key);

// The stacks start in the parser's frame and grow through the lexer's tracked allocator.
#define YYSTACK_USE_ALLOCA 0
#define YYMALLOC(size) in_ptBuilder->GetLexer().GetMallocWrapper().Malloc(size)
#define YYFREE(block) in_ptBuilder->GetLexer().GetMallocWrapper().Free(block)
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

#define B (*in_ptBuilder)
#define PS_NODE(type, ...) PSGrammarActions::Node(B, __LINE__, (type), {__VA_ARGS__})
#define PS_EMPTY_NODE(type) PSGrammarActions::Node(B, __LINE__, (type), {})
#define PS_ADOPT(parent, ...) PSGrammarActions::Adopt(__LINE__, (parent), {__VA_ARGS__})
#define PS_FLAG(type, flag) PSGrammarActions::Flag(B, (type), (flag))
#define PS_NULL PSGrammarActions::Null(B)
#define PS_IDENT(text) PSGrammarActions::Identifier(B, (text), false)
#define PS_QIDENT(text) PSGrammarActions::Identifier(B, (text), true)
#define PS_LITERAL(text, type) PSGrammarActions::Literal(B, (text), (type))
#define PS_FN(name) PSGrammarActions::FunctionName(B, (name))
#define PS_LIMITS B.GetLimitChecker()

// A null value ends the parse (result 1) with a line of the internal trace.
#define PS_SET(target, value)                                                                             \
    do                                                                                                    \
    {                                                                                                     \
        (target) = (value);                                                                               \
        if (nullptr == (target))                                                                          \
        {                                                                                                 \
            Tolva::tolva_trace(1, "yyparse", "PSParseTreeGrammar.y", __LINE__, "Value to assign was NULL");  \
            YYABORT;                                                                                      \
        }                                                                                                 \
    } while (0)

// An outcome with an error key is reported at the lookahead's location, moved back as it says.
#define PS_OUTCOME(target, outcome)                                                                       \
    do                                                                                                    \
    {                                                                                                     \
        const PSGrammarOutcome outcome_ = (outcome);                                                      \
        if (nullptr != outcome_.m_errorKey)                                                               \
        {                                                                                                 \
            PS_GRAMMAR_LTYPE location_ = yylloc;                                                          \
            location_.last_column -= outcome_.m_columnBack;                                               \
            ps_grammar_error(&location_, in_ptBuilder, outcome_.m_errorKey);                              \
            YYABORT;                                                                                      \
        }                                                                                                 \
        PS_SET(target, outcome_.m_node);                                                                  \
    } while (0)

// An escape keyword that is not the expected word is a syntax error behind the word.
#define PS_REQUIRE(condition, location)                                                                   \
    do                                                                                                    \
    {                                                                                                     \
        if (!(condition))                                                                                 \
        {                                                                                                 \
            PS_GRAMMAR_LTYPE location_ = (location);                                                      \
            ps_grammar_error(&location_, in_ptBuilder, "UnknownEscapeKeyword");                           \
            YYABORT;                                                                                      \
        }                                                                                                 \
    } while (0)
}

%token T_INVALID_CHAR
%token <text> T_CHAR_STR_LIT T_TSIDATATYPE T_USINT_LIT T_DECNUM_LIT T_HEX_LIT T_APPROX_NUM_LIT
%token T_NOTLIKE T_ESCAPE_BRACE
%token <text> T_QIDENTIFIER T_IDENTIFIER
%token T_LT T_GT T_LE T_GE T_EQ T_NE T_CONCAT T_SEMICOLON T_DATATYPE
%token T_ADD T_ALL T_ALTER T_AND T_ANY T_AS T_ASC T_BETWEEN T_BY T_CALL T_CASCADE T_CASE T_CAST T_CATALOG
%token T_COALESCE T_COLUMN T_CONSTRAINT T_CONVERT T_CORRESPONDING T_CREATE T_CROSS T_DEFAULT T_DELETE T_DESC
%token T_DISTINCT T_DROP T_ELSE T_ESCAPE T_EXCEPT T_EXISTS T_FN T_FOR T_FOREIGN T_FROM T_FULL
%token T_GRANT T_GROUP T_HAVING T_IF T_IN T_INDEX T_INNER T_INSERT T_INTERSECT T_INTERVAL T_INTO
%token T_IS T_JOIN T_KEY T_LEFT T_LIKE T_MATCHED T_MERGE T_NOT T_NULL T_NULLIF T_ON T_OPTION T_OR
%token T_ORDER T_OUTER T_PRIMARY T_PRIVILEGES T_PROCEDURE T_PUBLIC T_REFERENCES T_RESTRICT T_REVOKE T_RIGHT
%token T_SCHEMA T_SELECT T_SET T_SOME T_STDDEV T_STDDEV_POP T_SVBEGIN T_SVEND T_TABLE T_THEN T_TIMESTAMPADD
%token T_TIMESTAMPDIFF T_TO T_TOP T_UNION T_UNIQUE T_UPDATE T_USAGE T_USING T_VALUES T_VAR T_VAR_POP T_VIEW
%token T_WHEN T_WHERE T_WITH
%token <text> T_AVG T_BREADTH T_CHECK T_COLUMNS T_COUNT T_CURRENT_DATE T_CURRENT_TIME T_CURRENT_TIMESTAMP
%token <text> T_CYCLE T_DATE T_DAY T_DAYOFWEEK T_DEPTH T_END T_EXTRACT T_FIRST T_FORMAT T_HOUR T_LIMIT T_MAX
%token <text> T_MIN T_MINUTE T_MONTH T_NATIVE T_PASSING T_PERCENT T_PIVOT T_POSITION T_QUARTER T_RECURSIVE
%token <text> T_RETURN T_RETURNING T_SEARCH T_SECOND T_SUM T_TIME T_TIMESTAMP T_UNPIVOT T_UPSERT T_USER T_WEEK
%token <text> T_YEAR
// Not relaxed keywords, but admitted as names all the same: they carry their text too.
%token <text> T_EXCLUDE T_INCLUDE T_NULLS
%token LOW HIGH VERY_HIGH

%type <text> IdentLiteral QuotedLiteral NonQuotedLiteral UnrestrictedRelaxedLiteral
%type <text> RestrictedRelaxedLiteral RestrictedRelaxedLiteral_No_Recursive RestrictedRelaxedLiteral_No_PivotLimit
%type <text> RestrictedRelaxedLiteral_No_PivotLimitRecursive NonQuotedDataTypeLiteral NonQuotedDataTypeLiteralList
%type <node> StdVendorBegin StdVendorEnd WithGrantOption_Opt GrantOptionFor_Opt
%type <node> ExecStmt Empty TopLevelSelectStmt TopLevelSelectStmtNotStartingWithJoinedTable
%type <node> TopLevelSelectStmtStartingWithJoinedTable CursorSpecificationNotStartingWithJoinedTable
%type <node> CursorSpecificationStartingWithJoinedTable OrderBy Limit_Opt SortSpecificationList SortSpecification
%type <node> SortKey OrderingSpecification_Opt LimitOrLimitEscape LimitOrLimitWithSkip LimitWithSkip Limit
%type <node> QueryExpressionNotStartingWithJoinedTableNotSimpleTableWithLimit
%type <node> QueryExpressionNotStartingWithJoinedTableNotSubQuery
%type <node> QueryExpressionNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit QueryExpressionBody
%type <node> QueryExpressionBodyNotSimpleTableWithLimit QueryExpressionBodyNotStartingWithJoinedTable
%type <node> QueryExpressionBodyNotStartingWithJoinedTableNotSimpleTableWithLimit
%type <node> QueryExpressionBodyNotStartingWithJoinedTableNotSubQuery
%type <node> QueryExpressionBodyNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
%type <node> QueryExpressionBodyStartingWithJoinedTable QueryExpressionBodyStartingWithJoinedTableNotSimpleTableWithLimit
%type <node> RecursiveOption_Opt WithList WithListElement SearchOrCycleClause_Opt SearchClause SearchClauseOrder
%type <node> CycleClause NonJoinQueryExpressionNotStartingWithJoinedTableNotSubQuery
%type <node> NonJoinQueryExpressionNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
%type <node> NonJoinQueryExpressionStartingWithJoinedTable NonJoinQueryExpressionStartingWithJoinedTableNotSimpleTableWithLimit
%type <node> Union Except QueryTerm QueryTermNotSimpleTableWithLimit QueryTermStartingWithJoinedTable
%type <node> QueryTermStartingWithJoinedTableNotSimpleTableWithLimit NonJoinQueryTermNotStartingWithJoinedTable
%type <node> NonJoinQueryTermNotStartingWithJoinedTableNotSimpleTableWithLimit
%type <node> NonJoinQueryTermNotStartingWithJoinedTableNotSubQuery
%type <node> NonJoinQueryTermNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
%type <node> NonJoinQueryTermStartingWithJoinedTable NonJoinQueryTermStartingWithJoinedTableNotSimpleTableWithLimit
%type <node> NonJoinQueryPrimaryNotSimpleTableWithLimit SimpleTableWithLimit Intersect QueryPrimary
%type <node> QueryPrimaryNotSimpleTableWithLimit SubQuery
%type <node> QuerySpecification SelectLimit_Opt SelectLimitCount SetQuantifier SetQuantifier_Opt SelectList
%type <node> SelectSubList SelectSubListItem DerivedColumn AS_Clause_Opt SimpleTable TableValueConstructor
%type <node> TableValueConstructorList RowValueConstructor RowValueConstructorList RowValueConstructorElement
%type <node> DefaultRowValueConstructorElement ExplicitTable
%type <node> Identifier Identifier_No_Limit Identifier_No_PivotLimit Identifier_No_Recursive RestrictedIdentifier
%type <node> RestrictedIdentifier_No_Limit RestrictedIdentifier_No_PivotLimit RestrictedIdentifier_No_Recursive
%type <node> ColumnReference RestrictedColumnName ColumnName ColumnName_No_Limit ColumnNameList ColumnNameList_Opt
%type <node> DerivedColumnList_Opt TableName CorrelationSpec CorrelationSpec_Opt CorrelationName
%type <node> TableReferenceList TableReference_Pivot_Opt TablePrimary_Pivot_Opt TablePrimary JoinedTable
%type <node> QualifiedJoin OuterJoinVS OuterJoinVT Pivot PivotClause AggrExpressionList AggrExpressionPrimary
%type <node> ColumnReferenceList ColumnReferences PivotColumnList PivotColumn PivotValueList PivotValueExpression
%type <node> UnpivotClause Nulls_Opt MeasureColumnList MeasureColumns UnpivotColumnList UnpivotColumns
%type <node> GroupDefinitionList GroupDefinition GroupColumnList GroupAliasList GroupAlias
%type <node> WhereSearchCond_Opt SearchCondition BooleanValueExpression BooleanTerm BooleanFactor BooleanPrimary
%type <node> Predicate ComparisonPredicate ComparisonOp BetweenPredicate InPredicate InPredicateValue InValueList
%type <node> LikePredicate LikePredicatePrefix EscapeCharacter_Opt NullPredicate QuantifiedComparisonPredicate
%type <node> Quantifier ExistsPredicate VSPredicate PredVT VSPredList VSPredItem GroupBy_Opt GroupByExpressionList
%type <node> Having_Opt
%type <node> Expression NonSubQueryExpression UnparenthesizedExpression Term NonSubQueryTerm UnparenthesizedTerm
%type <node> Factor NonSubQueryFactor UnparenthesizedFactor ValueExpressionPrimary NonSubQueryValueExpressionPrimary
%type <node> UnparenthesizedValueExpressionPrimary ParenthesizedNonSubQueryValueExpressionPrimary
%type <node> UnsignedValueSpecification ValueSpecification UnsignedLiteral Literal UnsignedNumericLiteral
%type <node> SignedNumericLiteral ExactNumericLiteral GeneralValueSpecification GeneralLiteral DateTimeLiteral
%type <node> ParameterSpecification ParameterName DynamicParameter IntervalLiteral IntervalString IntervalSign_Opt
%type <node> IntervalLeadingPrecision_Opt IntervalFractionalSecondsPrecision_Opt IntervalSecondsPrecision_Opt
%type <node> ScalarOrAggrFn ParamList_Opt Params_Opt ParamList ConvertParams CastParams CastFormat_Opt Cast_Template
%type <node> PositionParams ExtractParams SetFunctionSpecification SetFunction CaseExpression CaseSpecification
%type <node> CaseAbbreviation CoalesceList CoalesceListExpression SimpleCase SearchedCase SimpleWhenClauseList
%type <node> SearchedWhenClauseList SimpleWhenClause SearchedWhenClause ElseClause_Opt Result ValueVS ValueVT
%type <node> DateTimeTSGuidValueVT
%type <node> DataType DataTypeAttributeList_Opt DataTypeAttributeList DataTypeAttributeValue IntervalType
%type <node> CreateTableStmt ColumnDefinitionList ColumnDefinition ColumnDefinitionNoConstraintList
%type <node> ColumnDefinitionNoConstraintList_Opt ColumnDefinitionNoConstraint ColumnConstraintDefinition
%type <node> TableConstraintDefinitionList TableConstraintDefinition UniqueSpecification CreateViewStmt
%type <node> CreateIndexStmt Unique_Opt Index_Type_Opt OrderColumnList OrderColumn DropTableStmt DropViewStmt
%type <node> DropBehavior DropIndexStmt AlterTableStmt AddColumnDefinition
%type <node> InsertStmt UpdateStmtSearched UpsertStmtSearched SetClauseList SetClause UpdateSource
%type <node> DeleteStmtSearched MergeStmt MergeOperationSpec MergeWhenMatchedClause MergeWhenNotMatchedClause SetStmt
%type <node> ProcedureStmt ProcedureCall ProcedureRetVal ProcedureName QualifiedProcedureName ProcedureParams_Opt
%type <node> ProcedureParamList ReturnEscapeStmt NestedQueryString GrantStmt RevokeStmt Privileges ActionList Action
%type <node> PrivilegeColumnList_Opt ObjectName GranteeList Grantee AuthorizationIdentifier
%type <node> NativeSyntaxStmt NativeSyntaxValueExpression NativeSyntax PassingClause_Opt PassingClause
%type <node> PassingClauseList PassingClauseDefinition PassingClauseValue DataType_Opt PassingClauseName_Opt
%type <node> PassingClauseName ReturningClause ColumnsClause

%start TopLevel

%initial-action {
    in_ptBuilder->GetLimitChecker().Reset();
    @$.first_line = 1;
    @$.first_column = 1;
    @$.last_line = 1;
    @$.last_column = 1;
}

%%

/* ---- Statements and query expressions ---- */

TopLevel
    : ExecStmt                       { B.SetRoot($1); }
    | ExecStmt Semicolons            { B.SetRoot($1); }
    ;

Semicolons
    : T_SEMICOLON
    | Semicolons T_SEMICOLON
    ;

ExecStmt
    : TopLevelSelectStmtNotStartingWithJoinedTable
    | AlterTableStmt
    | CreateIndexStmt
    | CreateTableStmt
    | CreateViewStmt
    | DeleteStmtSearched
    | DropIndexStmt
    | DropTableStmt
    | DropViewStmt
    | InsertStmt
    | GrantStmt
    | MergeStmt
    | ProcedureStmt
    | ReturnEscapeStmt
    | RevokeStmt
    | SetStmt
    | UpdateStmtSearched
    | UpsertStmtSearched
    ;

Empty
    : %empty                         { PS_SET($$, PS_NULL); }
    ;

TopLevelSelectStmt
    : TopLevelSelectStmtNotStartingWithJoinedTable
    | TopLevelSelectStmtStartingWithJoinedTable
    ;

TopLevelSelectStmtNotStartingWithJoinedTable
    : SubQuery                       { PS_OUTCOME($$, PSGrammarActions::TopLevelConversion(B, __LINE__, $1)); }
    | CursorSpecificationNotStartingWithJoinedTable
                                     { PS_OUTCOME($$, PSGrammarActions::TopLevelConversion(B, __LINE__, $1)); }
    ;

TopLevelSelectStmtStartingWithJoinedTable
    : CursorSpecificationStartingWithJoinedTable
                                     { PS_OUTCOME($$, PSGrammarActions::TopLevelConversion(B, __LINE__, $1)); }
    ;

CursorSpecificationNotStartingWithJoinedTable
    : QueryExpressionNotStartingWithJoinedTableNotSubQuery
    | QueryExpressionNotStartingWithJoinedTableNotSimpleTableWithLimit OrderBy Limit_Opt
        { PS_OUTCOME($$, PSGrammarActions::CursorSpecificationWithOrderBy(B, __LINE__, $1, $2, $3)); }
    ;

CursorSpecificationStartingWithJoinedTable
    : QueryExpressionBodyStartingWithJoinedTable
    | QueryExpressionBodyStartingWithJoinedTableNotSimpleTableWithLimit OrderBy Limit_Opt
        { PS_OUTCOME($$, PSGrammarActions::CursorSpecificationWithOrderBy(B, __LINE__, $1, $2, $3)); }
    ;

OrderBy
    : T_ORDER T_BY SortSpecificationList
                                     { PS_SET($$, PS_NODE(PS_NT_ORDER_BY, $3)); }
    ;

Limit_Opt
    : LimitOrLimitEscape
    | Empty
    ;

SortSpecificationList
    : SortSpecification              { PS_SET($$, PS_NODE(PS_NT_SORT_SPECIFICATION_LIST, $1)); }
    | SortSpecificationList ',' SortSpecification
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

SortSpecification
    : SortKey OrderingSpecification_Opt
        {
            PS_LIMITS.IncrementOrderByColumnsCount();
            PS_SET($$, PS_NODE(PS_NT_SORT_SPECIFICATION, $1, $2));
        }
    ;

SortKey
    : Expression
    ;

OrderingSpecification_Opt
    : T_ASC                          { PS_SET($$, PS_FLAG(PS_NT_ORDERING_SPECIFICATION_OPT, PS_FLAG_ASC)); }
    | T_DESC                         { PS_SET($$, PS_FLAG(PS_NT_ORDERING_SPECIFICATION_OPT, PS_FLAG_DESC)); }
    | Empty
    ;

LimitOrLimitEscape
    : LimitOrLimitWithSkip
    | '{' LimitOrLimitWithSkip '}'   { $$ = $2; }
    ;

LimitOrLimitWithSkip
    : Limit
    | LimitWithSkip
    ;

LimitWithSkip
    : T_LIMIT UnsignedValueSpecification ',' UnsignedValueSpecification
        {
            PSParseNode* limit = nullptr;
            PS_SET(limit, PS_NODE(PS_NT_LIMIT_SKIP, $2, $4));
            PS_OUTCOME($$, PSGrammarActions::CheckLimitCounts(limit));
        }
    ;

Limit
    : T_LIMIT UnsignedValueSpecification
        {
            PSParseNode* limit = nullptr;
            PS_SET(limit, PS_NODE(PS_NT_LIMIT, $2));
            PS_OUTCOME($$, PSGrammarActions::CheckLimitCounts(limit));
        }
    ;

QueryExpressionNotStartingWithJoinedTableNotSimpleTableWithLimit
    : QueryExpressionNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
    | SubQuery
    ;

QueryExpressionNotStartingWithJoinedTableNotSubQuery
    : QueryExpressionBodyNotStartingWithJoinedTableNotSubQuery
    | T_WITH RecursiveOption_Opt WithList QueryExpressionBody
                                     { PS_SET($$, PS_NODE(PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE, $3, $4, $2)); }
    ;

QueryExpressionNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
    : QueryExpressionBodyNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
    | T_WITH RecursiveOption_Opt WithList QueryExpressionBodyNotSimpleTableWithLimit
                                     { PS_SET($$, PS_NODE(PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE, $3, $4, $2)); }
    ;

QueryExpressionBody
    : SimpleTableWithLimit
    | QueryExpressionBodyNotSimpleTableWithLimit
    ;

QueryExpressionBodyNotSimpleTableWithLimit
    : QueryExpressionBodyNotStartingWithJoinedTableNotSimpleTableWithLimit
    | QueryExpressionBodyStartingWithJoinedTableNotSimpleTableWithLimit
    ;

QueryExpressionBodyNotStartingWithJoinedTable
    : SimpleTableWithLimit
    | QueryExpressionBodyNotStartingWithJoinedTableNotSimpleTableWithLimit
    ;

QueryExpressionBodyNotStartingWithJoinedTableNotSimpleTableWithLimit
    : QueryExpressionBodyNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
    | SubQuery
    ;

QueryExpressionBodyNotStartingWithJoinedTableNotSubQuery
    : NonJoinQueryExpressionNotStartingWithJoinedTableNotSubQuery
    | NativeSyntaxStmt
    ;

QueryExpressionBodyNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
    : NonJoinQueryExpressionNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
    | NativeSyntaxStmt
    ;

QueryExpressionBodyStartingWithJoinedTable
    : NonJoinQueryExpressionStartingWithJoinedTable
    | JoinedTable
    ;

QueryExpressionBodyStartingWithJoinedTableNotSimpleTableWithLimit
    : NonJoinQueryExpressionStartingWithJoinedTableNotSimpleTableWithLimit
    | JoinedTable
    ;

RecursiveOption_Opt
    : T_RECURSIVE                    { PS_SET($$, PS_FLAG(PS_NT_WITH_CLAUSE_TYPE, PS_FLAG_RECURSIVE)); }
    | Empty
    ;

WithList
    : WithListElement                { PS_SET($$, PS_NODE(PS_NT_WITH_CLAUSE_LIST, $1)); }
    | WithList ',' WithListElement   { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

WithListElement
    : Identifier_No_Recursive ColumnNameList_Opt T_AS SubQuery SearchOrCycleClause_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_COMMON_TABLE_EXPRESSION, $4, $1, $2, $5)); }
    ;

SearchOrCycleClause_Opt
    : SearchClause                   { PS_SET($$, PS_NODE(PS_NT_SEARCH_OR_CYCLE_CLAUSE, $1, PS_NULL)); }
    | CycleClause                    { PS_SET($$, PS_NODE(PS_NT_SEARCH_OR_CYCLE_CLAUSE, PS_NULL, $1)); }
    | SearchClause CycleClause       { PS_SET($$, PS_NODE(PS_NT_SEARCH_OR_CYCLE_CLAUSE, $1, $2)); }
    | Empty
    ;

SearchClause
    : T_SEARCH SearchClauseOrder SortSpecificationList T_SET Identifier
                                     { PS_SET($$, PS_NODE(PS_NT_SEARCH_CLAUSE, $2, $3, $5)); }
    ;

SearchClauseOrder
    : T_BREADTH T_FIRST T_BY         { PS_SET($$, PS_FLAG(PS_NT_SEARCH_CLAUSE_TYPE, PS_FLAG_BREADTH_FIRST)); }
    | T_DEPTH T_FIRST T_BY           { PS_SET($$, PS_FLAG(PS_NT_SEARCH_CLAUSE_TYPE, PS_FLAG_DEPTH_FIRST)); }
    ;

CycleClause
    : T_CYCLE ColumnNameList T_SET Identifier T_TO Expression T_DEFAULT Expression T_USING Identifier
                                     { PS_SET($$, PS_NODE(PS_NT_CYCLE_CLAUSE, $2, $4, $6, $8, $10)); }
    ;

NonJoinQueryExpressionNotStartingWithJoinedTableNotSubQuery
    : SimpleTableWithLimit
    | NonJoinQueryExpressionNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
    ;

NonJoinQueryExpressionNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
    : NonJoinQueryTermNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
    | QueryExpressionBodyNotStartingWithJoinedTable Union QueryTerm
                                     { PS_SET($$, PS_ADOPT($2, $1, $3)); }
    | QueryExpressionBodyNotStartingWithJoinedTable Except QueryTerm
                                     { PS_SET($$, PS_ADOPT($2, $1, $3)); }
    ;

NonJoinQueryExpressionStartingWithJoinedTable
    : NonJoinQueryExpressionStartingWithJoinedTableNotSimpleTableWithLimit
    ;

NonJoinQueryExpressionStartingWithJoinedTableNotSimpleTableWithLimit
    : NonJoinQueryTermStartingWithJoinedTableNotSimpleTableWithLimit
    | QueryExpressionBodyStartingWithJoinedTable Union QueryTerm
                                     { PS_SET($$, PS_ADOPT($2, $1, $3)); }
    | QueryExpressionBodyStartingWithJoinedTable Except QueryTerm
                                     { PS_SET($$, PS_ADOPT($2, $1, $3)); }
    ;

Union
    : T_UNION                        { PS_SET($$, PS_EMPTY_NODE(PS_NT_UNION)); }
    | T_UNION T_DISTINCT             { PS_SET($$, PS_EMPTY_NODE(PS_NT_UNION)); }
    | T_UNION T_ALL                  { PS_SET($$, PS_EMPTY_NODE(PS_NT_UNION_ALL)); }
    ;

Except
    : T_EXCEPT                       { PS_SET($$, PS_EMPTY_NODE(PS_NT_EXCEPT)); }
    | T_EXCEPT T_DISTINCT            { PS_SET($$, PS_EMPTY_NODE(PS_NT_EXCEPT)); }
    | T_EXCEPT T_ALL                 { PS_SET($$, PS_EMPTY_NODE(PS_NT_EXCEPT_ALL)); }
    ;

QueryTerm
    : SimpleTableWithLimit
    | QueryTermNotSimpleTableWithLimit
    ;

QueryTermNotSimpleTableWithLimit
    : QueryTermStartingWithJoinedTableNotSimpleTableWithLimit
    | NonJoinQueryTermNotStartingWithJoinedTableNotSimpleTableWithLimit
    ;

QueryTermStartingWithJoinedTable
    : JoinedTable
    | NonJoinQueryTermStartingWithJoinedTable
    ;

QueryTermStartingWithJoinedTableNotSimpleTableWithLimit
    : JoinedTable
    | NonJoinQueryTermStartingWithJoinedTableNotSimpleTableWithLimit
    ;

NonJoinQueryTermNotStartingWithJoinedTable
    : NonJoinQueryTermNotStartingWithJoinedTableNotSubQuery
    | SubQuery
    ;

NonJoinQueryTermNotStartingWithJoinedTableNotSimpleTableWithLimit
    : NonJoinQueryTermNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
    | SubQuery
    ;

NonJoinQueryTermNotStartingWithJoinedTableNotSubQuery
    : SimpleTableWithLimit
    | NonJoinQueryTermNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
    ;

NonJoinQueryTermNotStartingWithJoinedTableNotSubQueryNotSimpleTableWithLimit
    : SimpleTable
    | NonJoinQueryTermNotStartingWithJoinedTable Intersect QueryPrimary
                                     { PS_SET($$, PS_ADOPT($2, $1, $3)); }
    ;

NonJoinQueryTermStartingWithJoinedTable
    : NonJoinQueryTermStartingWithJoinedTableNotSimpleTableWithLimit
    ;

NonJoinQueryTermStartingWithJoinedTableNotSimpleTableWithLimit
    : QueryTermStartingWithJoinedTable Intersect QueryPrimary
                                     { PS_SET($$, PS_ADOPT($2, $1, $3)); }
    ;

NonJoinQueryPrimaryNotSimpleTableWithLimit
    : SimpleTable
    | SubQuery
    ;

SimpleTableWithLimit
    : SimpleTable LimitOrLimitEscape { PS_OUTCOME($$, PSGrammarActions::AttachLimit(B, __LINE__, $1, $2)); }
    ;

Intersect
    : T_INTERSECT                    { PS_SET($$, PS_EMPTY_NODE(PS_NT_INTERSECT)); }
    | T_INTERSECT T_DISTINCT         { PS_SET($$, PS_EMPTY_NODE(PS_NT_INTERSECT)); }
    | T_INTERSECT T_ALL              { PS_SET($$, PS_EMPTY_NODE(PS_NT_INTERSECT_ALL)); }
    ;

QueryPrimary
    : SimpleTableWithLimit
    | QueryPrimaryNotSimpleTableWithLimit
    ;

QueryPrimaryNotSimpleTableWithLimit
    : NonJoinQueryPrimaryNotSimpleTableWithLimit
    | JoinedTable
    ;

SubQuery
    : '(' CursorSpecificationNotStartingWithJoinedTable ')'
                                     { $$ = $2; }
    ;

/* ---- Query specifications ---- */

QuerySpecification
    : T_SELECT SetQuantifier_Opt SelectLimit_Opt SelectList T_FROM TableReferenceList WhereSearchCond_Opt GroupBy_Opt
      Having_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_SELECT_STATEMENT, $2, $3, $4, $6, $7, $8, $9)); }
    | T_SELECT SetQuantifier_Opt SelectLimit_Opt SelectList
                                     { PS_SET($$, PS_NODE(PS_NT_SELECT_STATEMENT, $2, $3, $4, PS_NULL, PS_NULL, PS_NULL, PS_NULL)); }
    ;

SelectLimit_Opt
    : T_TOP SelectLimitCount
        {
            PSParseNode* limit = nullptr;
            PS_SET(limit, PS_NODE(PS_NT_SELECT_LIMIT, $2));
            PS_OUTCOME(limit, PSGrammarActions::CheckLimitCounts(limit));
            PS_SET($$, PS_ADOPT(limit, PS_NULL));
        }
    | Empty
    ;

SelectLimitCount
    : UnsignedValueSpecification
    | '(' UnsignedValueSpecification ')'
                                     { $$ = $2; }
    ;

SetQuantifier
    : T_ALL                          { PS_SET($$, PS_FLAG(PS_NT_SET_QUANTIFIER, PS_FLAG_ALL)); }
    | T_DISTINCT                     { PS_SET($$, PS_FLAG(PS_NT_SET_QUANTIFIER, PS_FLAG_DISTINCT)); }
    ;

SetQuantifier_Opt
    : SetQuantifier
    | Empty
    ;

SelectList
    : SelectSubList
    ;

SelectSubList
    : SelectSubListItem              { PS_SET($$, PS_NODE(PS_NT_SELECT_LIST, $1)); }
    | SelectSubList ',' SelectSubListItem
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

SelectSubListItem
    : DerivedColumn
        {
            PS_LIMITS.IncrementSelectListColumnsCount();
            $$ = $1;
        }
    | Identifier '.' Identifier '.' Identifier '.' '*'
        {
            PS_LIMITS.IncrementSelectListColumnsCount();
            PSGrammarActions::CheckNameLength(B, PS_NAME_CATALOG, $1);
            PSGrammarActions::CheckNameLength(B, PS_NAME_SCHEMA, $3);
            PSGrammarActions::CheckNameLength(B, PS_NAME_TABLE, $5);
            PS_SET($$, PSGrammarActions::StarReference(B, __LINE__, $1, $3, $5));
        }
    | Identifier '.' Identifier '.' '*'
        {
            PS_LIMITS.IncrementSelectListColumnsCount();
            PSGrammarActions::CheckNameLength(B, PS_NAME_SCHEMA, $1);
            PSGrammarActions::CheckNameLength(B, PS_NAME_TABLE, $3);
            PS_SET($$, PSGrammarActions::StarReference(B, __LINE__, nullptr, $1, $3));
        }
    | Identifier '.' '*'
        {
            PS_LIMITS.IncrementSelectListColumnsCount();
            PSGrammarActions::CheckNameLength(B, PS_NAME_TABLE, $1);
            PS_SET($$, PSGrammarActions::StarReference(B, __LINE__, nullptr, nullptr, $1));
        }
    | '*'
        {
            PS_LIMITS.IncrementSelectListColumnsCount();
            PS_SET($$, PSGrammarActions::StarReference(B, __LINE__, nullptr, nullptr, nullptr));
        }
    ;

DerivedColumn
    : Expression AS_Clause_Opt       { PS_SET($$, PS_NODE(PS_NT_DERIVED_COLUMN, $1, $2)); }
    | BooleanValueExpression AS_Clause_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_DERIVED_COLUMN, $1, $2)); }
    ;

AS_Clause_Opt
    : ColumnName_No_Limit
    | T_AS ColumnName_No_Limit       { $$ = $2; }
    | Empty
    ;

SimpleTable
    : QuerySpecification
    | TableValueConstructor
    | ExplicitTable
    ;

TableValueConstructor
    : T_VALUES TableValueConstructorList
                                     { $$ = $2; }
    ;

TableValueConstructorList
    : RowValueConstructor            { PS_SET($$, PS_NODE(PS_NT_TABLE_VALUE_LIST, $1)); }
    | TableValueConstructorList ',' RowValueConstructor
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

RowValueConstructor
    : RowValueConstructorElement     { PS_SET($$, PS_NODE(PS_NT_ROW_VALUE_LIST, $1)); }
    | '(' DefaultRowValueConstructorElement ')'
                                     { PS_SET($$, PS_NODE(PS_NT_ROW_VALUE_LIST, $2)); }
    | '(' RowValueConstructorList ')'
                                     { $$ = $2; }
    ;

RowValueConstructorList
    : RowValueConstructorElement ',' RowValueConstructorElement
                                     { PS_SET($$, PS_NODE(PS_NT_ROW_VALUE_LIST, $1, $3)); }
    | RowValueConstructorList ',' RowValueConstructorElement
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

RowValueConstructorElement
    : Expression
    | DefaultRowValueConstructorElement
    ;

DefaultRowValueConstructorElement
    : T_DEFAULT                      { PS_SET($$, PS_FLAG(PS_NT_VALUE, PS_FLAG_DEFAULT)); }
    ;

ExplicitTable
    : T_TABLE TableName
        {
            PS_LIMITS.IncrementTablesInSelectCount();
            PS_LIMITS.IncrementSelectListColumnsCount();
            PSParseNode* list = nullptr;
            PS_SET(list, PS_NODE(PS_NT_SELECT_LIST, PSGrammarActions::StarReference(B, __LINE__, nullptr, nullptr, nullptr)));
            PSParseNode* from = nullptr;
            PS_SET(from, PS_NODE(PS_NT_TABLE_REFERENCE_LIST, PS_NODE(PS_NT_TABLE_REFERENCE, $2, PS_NULL, PS_NULL)));
            PS_SET($$, PS_NODE(PS_NT_SELECT_STATEMENT, PS_NULL, PS_NULL, list, from, PS_NULL, PS_NULL, PS_NULL));
        }
    ;

/* ---- Identifiers and names ---- */

Identifier
    : Identifier_No_Limit
    | T_LIMIT                        { PS_SET($$, PS_IDENT($1)); }
    ;

Identifier_No_Limit
    : RestrictedIdentifier_No_PivotLimit
    | T_PIVOT                        { PS_SET($$, PS_IDENT($1)); }
    | T_UNPIVOT                      { PS_SET($$, PS_IDENT($1)); }
    | UnrestrictedRelaxedLiteral     { PS_SET($$, PS_IDENT($1)); }
    ;

Identifier_No_PivotLimit
    : RestrictedIdentifier_No_PivotLimit
    | UnrestrictedRelaxedLiteral     { PS_SET($$, PS_IDENT($1)); }
    ;

Identifier_No_Recursive
    : RestrictedIdentifier_No_Recursive
    | UnrestrictedRelaxedLiteral     { PS_SET($$, PS_IDENT($1)); }
    ;

RestrictedIdentifier
    : RestrictedIdentifier_No_Limit
    | T_LIMIT                        { PS_SET($$, PS_IDENT($1)); }
    ;

RestrictedIdentifier_No_Limit
    : RestrictedIdentifier_No_PivotLimit
    | T_PIVOT                        { PS_SET($$, PS_IDENT($1)); }
    | T_UNPIVOT                      { PS_SET($$, PS_IDENT($1)); }
    ;

RestrictedIdentifier_No_PivotLimit
    : T_IDENTIFIER                   { PS_SET($$, PS_IDENT($1)); }
    | T_QIDENTIFIER                  { PS_SET($$, PS_QIDENT($1)); }
    | RestrictedRelaxedLiteral_No_PivotLimit
                                     { PS_SET($$, PS_IDENT($1)); }
    ;

RestrictedIdentifier_No_Recursive
    : T_IDENTIFIER                   { PS_SET($$, PS_IDENT($1)); }
    | T_QIDENTIFIER                  { PS_SET($$, PS_QIDENT($1)); }
    | RestrictedRelaxedLiteral_No_Recursive
                                     { PS_SET($$, PS_IDENT($1)); }
    ;

UnrestrictedRelaxedLiteral
    : T_USER
    | T_CURRENT_DATE
    | T_CURRENT_TIME
    | T_CURRENT_TIMESTAMP
    ;

RestrictedRelaxedLiteral
    : RestrictedRelaxedLiteral_No_PivotLimitRecursive
    | T_PIVOT
    | T_UNPIVOT
    | T_LIMIT
    | T_RECURSIVE
    ;

RestrictedRelaxedLiteral_No_Recursive
    : RestrictedRelaxedLiteral_No_PivotLimitRecursive
    | T_PIVOT
    | T_UNPIVOT
    | T_LIMIT
    ;

RestrictedRelaxedLiteral_No_PivotLimit
    : RestrictedRelaxedLiteral_No_PivotLimitRecursive
    | T_RECURSIVE
    ;

RestrictedRelaxedLiteral_No_PivotLimitRecursive
    : T_AVG | T_BREADTH | T_CHECK | T_COLUMNS | T_COUNT | T_CYCLE | T_DATE | T_DAY | T_DAYOFWEEK | T_DEPTH
    | T_END | T_EXCLUDE | T_EXTRACT | T_FIRST | T_FORMAT | T_HOUR | T_INCLUDE | T_MAX | T_MIN | T_MINUTE
    | T_MONTH | T_NATIVE | T_NULLS | T_PASSING | T_PERCENT | T_POSITION | T_QUARTER | T_RETURN | T_RETURNING
    | T_SEARCH | T_SECOND | T_SUM | T_TIME | T_TIMESTAMP | T_UPSERT | T_WEEK | T_YEAR
    ;

IdentLiteral
    : QuotedLiteral
    | NonQuotedLiteral
    ;

QuotedLiteral
    : T_QIDENTIFIER
    ;

NonQuotedLiteral
    : T_IDENTIFIER
    | RestrictedRelaxedLiteral
    ;

ColumnReference
    : Identifier '.' Identifier '.' Identifier '.' ColumnName
        {
            PSGrammarActions::CheckNameLength(B, PS_NAME_CATALOG, $1);
            PSGrammarActions::CheckNameLength(B, PS_NAME_SCHEMA, $3);
            PSGrammarActions::CheckNameLength(B, PS_NAME_TABLE, $5);
            PSGrammarActions::CheckKeyword(B, $1);
            PSGrammarActions::CheckKeyword(B, $3);
            PSGrammarActions::CheckKeyword(B, $5);
            PS_SET($$, PS_NODE(PS_NT_COLUMN_REFERENCE, $1, $3, $5, $7));
        }
    | Identifier '.' '.' Identifier '.' ColumnName
        {
            PSGrammarActions::CheckNameLength(B, PS_NAME_CATALOG, $1);
            PSGrammarActions::CheckNameLength(B, PS_NAME_TABLE, $4);
            PSGrammarActions::CheckKeyword(B, $1);
            PSGrammarActions::CheckKeyword(B, $4);
            PS_SET($$, PS_NODE(PS_NT_COLUMN_REFERENCE, $1, PS_NULL, $4, $6));
        }
    | Identifier '.' Identifier '.' ColumnName
        {
            PSGrammarActions::CheckNameLength(B, PS_NAME_SCHEMA, $1);
            PSGrammarActions::CheckNameLength(B, PS_NAME_TABLE, $3);
            PSGrammarActions::CheckKeyword(B, $1);
            PSGrammarActions::CheckKeyword(B, $3);
            PS_SET($$, PS_NODE(PS_NT_COLUMN_REFERENCE, PS_NULL, $1, $3, $5));
        }
    | Identifier '.' ColumnName
        {
            PSGrammarActions::CheckNameLength(B, PS_NAME_TABLE, $1);
            PSGrammarActions::CheckKeyword(B, $1);
            PS_SET($$, PS_NODE(PS_NT_COLUMN_REFERENCE, PS_NULL, PS_NULL, $1, $3));
        }
    | RestrictedColumnName           { PS_SET($$, PS_NODE(PS_NT_COLUMN_REFERENCE, PS_NULL, PS_NULL, PS_NULL, $1)); }
    ;

RestrictedColumnName
    : RestrictedIdentifier
        {
            PSGrammarActions::CheckColumnName(B, $1);
            $$ = $1;
        }
    ;

ColumnName
    : ColumnName_No_Limit
    | T_LIMIT
        {
            PS_SET($$, PS_IDENT($1));
            PSGrammarActions::CheckKeyword(B, $$);
        }
    ;

ColumnName_No_Limit
    : Identifier_No_Limit
        {
            PSGrammarActions::CheckColumnName(B, $1);
            $$ = $1;
        }
    ;

ColumnNameList
    : ColumnName                     { PS_SET($$, PS_NODE(PS_NT_COLUMN_NAME_LIST, $1)); }
    | ColumnNameList ',' ColumnName  { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

ColumnNameList_Opt
    : '(' ColumnNameList ')'         { $$ = $2; }
    | Empty
    ;

DerivedColumnList_Opt
    : ColumnNameList_Opt
    ;

TableName
    : Identifier '.' Identifier '.' Identifier
        {
            PSGrammarActions::CheckNameLength(B, PS_NAME_CATALOG, $1);
            PSGrammarActions::CheckNameLength(B, PS_NAME_SCHEMA, $3);
            PSGrammarActions::CheckNameLength(B, PS_NAME_TABLE, $5);
            PSGrammarActions::CheckKeyword(B, $1);
            PSGrammarActions::CheckKeyword(B, $3);
            PSGrammarActions::CheckKeyword(B, $5);
            PS_SET($$, PS_NODE(PS_NT_TABLE_NAME, PS_NODE(PS_NT_SCHEMA_NAME, $1, $3), $5));
        }
    | Identifier '.' Identifier
        {
            PSGrammarActions::CheckNameLength(B, PS_NAME_SCHEMA, $1);
            PSGrammarActions::CheckNameLength(B, PS_NAME_TABLE, $3);
            PSGrammarActions::CheckKeyword(B, $1);
            PSGrammarActions::CheckKeyword(B, $3);
            PS_SET($$, PS_NODE(PS_NT_TABLE_NAME, PS_NODE(PS_NT_SCHEMA_NAME, PS_NULL, $1), $3));
        }
    | Identifier '.' '.' Identifier
        {
            PSGrammarActions::CheckNameLength(B, PS_NAME_CATALOG, $1);
            PSGrammarActions::CheckNameLength(B, PS_NAME_TABLE, $4);
            PSGrammarActions::CheckKeyword(B, $1);
            PSGrammarActions::CheckKeyword(B, $4);
            PS_SET($$, PS_NODE(PS_NT_TABLE_NAME, PS_NODE(PS_NT_SCHEMA_NAME, $1, PS_NULL), $4));
        }
    | Identifier
        {
            PSGrammarActions::CheckNameLength(B, PS_NAME_TABLE, $1);
            PSGrammarActions::CheckKeyword(B, $1);
            PS_SET($$, PS_NODE(PS_NT_TABLE_NAME, PS_NODE(PS_NT_SCHEMA_NAME, PS_NULL, PS_NULL), $1));
        }
    ;

CorrelationSpec
    : CorrelationName
    | T_AS CorrelationName           { $$ = $2; }
    ;

CorrelationSpec_Opt
    : CorrelationSpec
    | Empty
    ;

CorrelationName
    : Identifier_No_PivotLimit
        {
            PSGrammarActions::CheckKeyword(B, $1);
            $$ = $1;
        }
    ;

/* ---- The FROM clause ---- */

TableReferenceList
    : TableReference_Pivot_Opt       { PS_SET($$, PS_NODE(PS_NT_TABLE_REFERENCE_LIST, $1)); }
    | TableReferenceList ',' TableReference_Pivot_Opt
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    | TableReferenceList ',' OuterJoinVS
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    | OuterJoinVS                    { PS_SET($$, PS_NODE(PS_NT_TABLE_REFERENCE_LIST, $1)); }
    ;

TableReference_Pivot_Opt
    : JoinedTable
    | JoinedTable Pivot              { PS_SET($$, PS_ADOPT($2, $1)); }
    | TablePrimary_Pivot_Opt
    ;

TablePrimary_Pivot_Opt
    : TablePrimary
    | TablePrimary Pivot             { PS_SET($$, PS_ADOPT($2, $1)); }
    ;

TablePrimary
    : TableName CorrelationSpec DerivedColumnList_Opt
        {
            PS_LIMITS.IncrementTablesInSelectCount();
            PS_SET($$, PS_NODE(PS_NT_TABLE_REFERENCE, $1, $2, $3));
        }
    | TableName
        {
            PS_LIMITS.IncrementTablesInSelectCount();
            PS_SET($$, PS_NODE(PS_NT_TABLE_REFERENCE, $1, PS_NULL, PS_NULL));
        }
    | SubQuery CorrelationSpec DerivedColumnList_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_TABLE_REFERENCE, $1, $2, $3)); }
    | SubQuery                       { PS_SET($$, PS_NODE(PS_NT_TABLE_REFERENCE, $1, PS_NULL, PS_NULL)); }
    | '(' JoinedTable ')'            { $$ = $2; }
    ;

JoinedTable
    : TableReference_Pivot_Opt T_CROSS T_JOIN TablePrimary_Pivot_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_CROSS_JOIN, $1, $4)); }
    | TableReference_Pivot_Opt QualifiedJoin TablePrimary_Pivot_Opt T_ON SearchCondition
                                     { PS_SET($$, PS_ADOPT($2, $1, $3, $5)); }
    ;

QualifiedJoin
    : T_JOIN                         { PS_SET($$, PS_EMPTY_NODE(PS_NT_INNER_JOIN)); }
    | T_INNER T_JOIN                 { PS_SET($$, PS_EMPTY_NODE(PS_NT_INNER_JOIN)); }
    | T_LEFT T_OUTER T_JOIN          { PS_SET($$, PS_EMPTY_NODE(PS_NT_LEFT_OUTER_JOIN)); }
    | T_LEFT T_JOIN                  { PS_SET($$, PS_EMPTY_NODE(PS_NT_LEFT_OUTER_JOIN)); }
    | T_RIGHT T_OUTER T_JOIN         { PS_SET($$, PS_EMPTY_NODE(PS_NT_OUTER_JOIN)); }
    | T_RIGHT T_JOIN                 { PS_SET($$, PS_EMPTY_NODE(PS_NT_OUTER_JOIN)); }
    | T_FULL T_OUTER T_JOIN          { PS_SET($$, PS_EMPTY_NODE(PS_NT_FULL_OUTER_JOIN)); }
    | T_FULL T_JOIN                  { PS_SET($$, PS_EMPTY_NODE(PS_NT_FULL_OUTER_JOIN)); }
    ;

OuterJoinVS
    : StdVendorBegin OuterJoinVT StdVendorEnd
                                     { $$ = $2; }
    | '{' OuterJoinVT '}'            { $$ = $2; }
    ;

OuterJoinVT
    : IdentLiteral JoinedTable
        {
            PS_REQUIRE(PSGrammarActions::IsEscapeKeyword($1, "oj"), @1);
            PS_SET($$, PS_NODE(PS_NT_OUTER_JOIN_VT, $2));
        }
    ;

Pivot
    : PivotClause
    | UnpivotClause
    ;

PivotClause
    : T_PIVOT '(' AggrExpressionList T_FOR ColumnReferenceList T_IN '(' PivotColumnList ')' ')' CorrelationSpec_Opt
      DerivedColumnList_Opt
        {
            PSParseNode* checked = nullptr;
            PS_OUTCOME(checked, PSGrammarActions::CheckPivotCounts($5, $8));
            PS_SET($$, PS_NODE(PS_NT_PIVOT_CLAUSE, $3, $5, $8, $11, $12));
        }
    ;

AggrExpressionList
    : AggrExpressionPrimary          { PS_SET($$, PS_NODE(PS_NT_AGGR_EXPRESSION_LIST, $1)); }
    | AggrExpressionList ',' AggrExpressionPrimary
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

AggrExpressionPrimary
    : Expression CorrelationSpec_Opt { PS_SET($$, PS_NODE(PS_NT_AGGR_EXPRESSION, $1, $2)); }
    ;

ColumnReferenceList
    : ColumnReference                { PS_SET($$, PS_NODE(PS_NT_COLUMN_REFERENCE_LIST, $1)); }
    | '(' ColumnReferences ')'       { $$ = $2; }
    ;

ColumnReferences
    : ColumnReference                { PS_SET($$, PS_NODE(PS_NT_COLUMN_REFERENCE_LIST, $1)); }
    | ColumnReferences ',' ColumnReference
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

PivotColumnList
    : PivotColumn                    { PS_SET($$, PS_NODE(PS_NT_PIVOT_COLUMN_LIST, $1)); }
    | PivotColumnList ',' PivotColumn
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

PivotColumn
    : PivotValueExpression CorrelationSpec_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_PIVOT_COLUMN, PS_NODE(PS_NT_VALUE_LIST, $1), $2)); }
    | '(' PivotValueList ')' CorrelationSpec_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_PIVOT_COLUMN, $2, $4)); }
    ;

PivotValueList
    : PivotValueExpression ',' PivotValueExpression
                                     { PS_SET($$, PS_NODE(PS_NT_VALUE_LIST, $1, $3)); }
    | PivotValueList ',' PivotValueExpression
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

PivotValueExpression
    : Expression                     { PS_OUTCOME($$, PSGrammarActions::PivotValue($1)); }
    ;

UnpivotClause
    : T_UNPIVOT Nulls_Opt '(' MeasureColumnList T_FOR UnpivotColumnList T_IN '(' GroupDefinitionList ')' ')'
      CorrelationSpec_Opt
        {
            PSParseNode* checked = nullptr;
            PS_OUTCOME(checked, PSGrammarActions::CheckUnpivotCounts($4, $6, $9));
            PS_SET($$, PS_NODE(PS_NT_UNPIVOT_CLAUSE, $2, $4, $6, $9, $12));
        }
    ;

Nulls_Opt
    : T_INCLUDE T_NULLS              { PS_SET($$, PS_FLAG(PS_NT_INCLUDE_NULLS, PS_FLAG_INCLUDE)); }
    | T_EXCLUDE T_NULLS              { PS_SET($$, PS_FLAG(PS_NT_INCLUDE_NULLS, PS_FLAG_EXCLUDE)); }
    | Empty
    ;

MeasureColumnList
    : Identifier                     { PS_SET($$, PS_NODE(PS_NT_MEASURE_COLUMN_LIST, $1)); }
    | '(' MeasureColumns ')'         { $$ = $2; }
    ;

MeasureColumns
    : Identifier                     { PS_SET($$, PS_NODE(PS_NT_MEASURE_COLUMN_LIST, $1)); }
    | MeasureColumns ',' Identifier  { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

UnpivotColumnList
    : Identifier                     { PS_SET($$, PS_NODE(PS_NT_UNPIVOT_COLUMN_LIST, $1)); }
    | '(' UnpivotColumns ')'         { $$ = $2; }
    ;

UnpivotColumns
    : Identifier                     { PS_SET($$, PS_NODE(PS_NT_UNPIVOT_COLUMN_LIST, $1)); }
    | UnpivotColumns ',' Identifier  { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

GroupDefinitionList
    : GroupDefinition                { PS_SET($$, PS_NODE(PS_NT_GROUP_DEF_LIST, $1)); }
    | GroupDefinitionList ',' GroupDefinition
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

GroupDefinition
    : GroupColumnList                { PS_SET($$, PS_NODE(PS_NT_GROUP_DEF, $1)); }
    | GroupColumnList GroupAliasList { PS_SET($$, PS_NODE(PS_NT_GROUP_DEF, $1, $2)); }
    ;

GroupColumnList
    : ColumnReference                { PS_SET($$, PS_NODE(PS_NT_COLUMN_REFERENCE_LIST, $1)); }
    | '(' ColumnReferences ')'       { $$ = $2; }
    ;

GroupAliasList
    : AS_Opt Expression              { PS_SET($$, PS_NODE(PS_NT_COLUMN_ALIAS_LIST, $2)); }
    | AS_Opt '(' GroupAlias ')'      { $$ = $3; }
    ;

AS_Opt
    : T_AS
    | %empty
    ;

GroupAlias
    : Expression ',' Expression      { PS_SET($$, PS_NODE(PS_NT_COLUMN_ALIAS_LIST, $1, $3)); }
    | GroupAlias ',' Expression      { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

/* ---- Search conditions ---- */

WhereSearchCond_Opt
    : T_WHERE SearchCondition        { PS_SET($$, PS_NODE(PS_NT_WHERE_CLAUSE, $2)); }
    | Empty
    ;

SearchCondition
    : BooleanValueExpression
    ;

BooleanValueExpression
    : BooleanTerm
    | BooleanValueExpression T_OR BooleanTerm
                                     { PS_SET($$, PS_NODE(PS_NT_OR, $1, $3)); }
    ;

BooleanTerm
    : BooleanFactor
    | BooleanTerm T_AND BooleanFactor
                                     { PS_SET($$, PS_NODE(PS_NT_AND, $1, $3)); }
    ;

BooleanFactor
    : BooleanPrimary
    | T_NOT BooleanPrimary           { PS_SET($$, PS_NODE(PS_NT_NOT, $2)); }
    ;

BooleanPrimary
    : Predicate
    | '(' BooleanValueExpression ')' { $$ = $2; }
    ;

Predicate
    : ComparisonPredicate
    | BetweenPredicate
    | InPredicate
    | LikePredicate
    | NullPredicate
    | QuantifiedComparisonPredicate
    | ExistsPredicate
    | VSPredicate
    ;

ComparisonPredicate
    : RowValueConstructor ComparisonOp RowValueConstructor
                                     { PS_SET($$, PS_ADOPT($2, $1, $3)); }
    ;

ComparisonOp
    : T_EQ                           { PS_SET($$, PS_EMPTY_NODE(PS_NT_EQUALS_OP)); }
    | T_NE                           { PS_SET($$, PS_EMPTY_NODE(PS_NT_NOT_EQUALS_OP)); }
    | T_LT                           { PS_SET($$, PS_EMPTY_NODE(PS_NT_LESS_THAN_OP)); }
    | T_GT                           { PS_SET($$, PS_EMPTY_NODE(PS_NT_GREATER_THAN_OP)); }
    | T_LE                           { PS_SET($$, PS_EMPTY_NODE(PS_NT_LESS_THAN_OR_EQUALS_OP)); }
    | T_GE                           { PS_SET($$, PS_EMPTY_NODE(PS_NT_GREATER_THAN_OR_EQUALS_OP)); }
    ;

BetweenPredicate
    : RowValueConstructor T_NOT T_BETWEEN RowValueConstructor T_AND RowValueConstructor
        {
            PS_SET($$, PS_NODE(PS_NT_BETWEEN, $1, PS_FLAG(PS_NT_IS_OR_IS_NOT, PS_FLAG_NOT), PS_NODE(PS_NT_AND, $4, $6)));
        }
    | RowValueConstructor T_BETWEEN RowValueConstructor T_AND RowValueConstructor
        {
            PS_SET($$, PS_NODE(PS_NT_BETWEEN, $1, PS_FLAG(PS_NT_IS_OR_IS_NOT, PS_FLAG_IS), PS_NODE(PS_NT_AND, $3, $5)));
        }
    ;

InPredicate
    : RowValueConstructor T_NOT T_IN InPredicateValue
                                     { PS_SET($$, PS_NODE(PS_NT_IN, $1, PS_FLAG(PS_NT_IS_OR_IS_NOT, PS_FLAG_NOT), $4)); }
    | RowValueConstructor T_IN InPredicateValue
                                     { PS_SET($$, PS_NODE(PS_NT_IN, $1, PS_FLAG(PS_NT_IS_OR_IS_NOT, PS_FLAG_IS), $3)); }
    ;

InPredicateValue
    : SubQuery
    | '(' InValueList ')'            { $$ = $2; }
    ;

InValueList
    : Expression                     { PS_SET($$, PS_NODE(PS_NT_VALUE_LIST, $1)); }
    | InValueList ',' Expression     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

LikePredicate
    : Expression LikePredicatePrefix Expression EscapeCharacter_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_LIKE, $1, $2, $3, $4)); }
    ;

LikePredicatePrefix
    : T_NOTLIKE                      { PS_SET($$, PS_FLAG(PS_NT_IS_OR_IS_NOT, PS_FLAG_NOT)); }
    | T_LIKE                         { PS_SET($$, PS_FLAG(PS_NT_IS_OR_IS_NOT, PS_FLAG_IS)); }
    ;

/* The ODBC escape clause {escape 'c'} (or its vendor form) gives the same tree;
   the lexer marks the brace that opens it. */
EscapeCharacter_Opt
    : T_ESCAPE Expression            { $$ = $2; }
    | T_ESCAPE_BRACE T_ESCAPE Expression '}'
                                     { $$ = $3; }
    | StdVendorBegin T_ESCAPE Expression StdVendorEnd
                                     { $$ = $3; }
    | Empty
    ;

NullPredicate
    : RowValueConstructor T_IS T_NOT T_NULL
                                     { PS_SET($$, PS_NODE(PS_NT_NULL, $1, PS_FLAG(PS_NT_IS_OR_IS_NOT, PS_FLAG_NOT))); }
    | RowValueConstructor T_IS T_NULL
                                     { PS_SET($$, PS_NODE(PS_NT_NULL, $1, PS_FLAG(PS_NT_IS_OR_IS_NOT, PS_FLAG_IS))); }
    ;

QuantifiedComparisonPredicate
    : RowValueConstructor ComparisonOp Quantifier SubQuery
                                     { PS_SET($$, PS_NODE(PS_NT_QUANTIFIED_COMPARISON_PREDICATE, PS_ADOPT($2, $1, $4), $3)); }
    ;

Quantifier
    : T_ALL                          { PS_SET($$, PS_FLAG(PS_NT_QUANTIFIER, PS_FLAG_ALL)); }
    | T_ANY                          { PS_SET($$, PS_FLAG(PS_NT_QUANTIFIER, PS_FLAG_ANY)); }
    ;

ExistsPredicate
    : T_EXISTS SubQuery              { PS_SET($$, PS_NODE(PS_NT_EXISTS, $2)); }
    ;

VSPredicate
    : StdVendorBegin PredVT StdVendorEnd
                                     { $$ = $2; }
    ;

PredVT
    : IdentLiteral VSPredList
        {
            PS_REQUIRE(PSGrammarActions::IsEscapeKeyword($1, "pred"), @1);
            $$ = $2;
        }
    ;

VSPredList
    : VSPredItem ',' VSPredItem      { PS_SET($$, PS_NODE(PS_NT_VS_PRED_LIST, $1, $3)); }
    | VSPredList ',' VSPredItem      { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

VSPredItem
    : Expression
    | T_AND                          { PS_SET($$, PS_FLAG(PS_NT_AND, PS_FLAG_AND)); }
    | T_OR                           { PS_SET($$, PS_FLAG(PS_NT_AND, PS_FLAG_OR)); }
    ;

GroupBy_Opt
    : T_GROUP T_BY GroupByExpressionList
                                     { PS_SET($$, PS_NODE(PS_NT_GROUP_BY, $3)); }
    | Empty
    ;

GroupByExpressionList
    : GroupByExpressionList ',' Expression
        {
            PS_LIMITS.IncrementGroupByColumnsCount();
            PS_SET($$, PS_ADOPT($1, $3));
        }
    | GroupByExpressionList ',' BooleanValueExpression
        {
            PS_LIMITS.IncrementGroupByColumnsCount();
            PS_SET($$, PS_ADOPT($1, $3));
        }
    | Expression
        {
            PS_LIMITS.IncrementGroupByColumnsCount();
            PS_SET($$, PS_NODE(PS_NT_GROUPBY_EXPRESSION_LIST, $1));
        }
    | BooleanValueExpression
        {
            PS_LIMITS.IncrementGroupByColumnsCount();
            PS_SET($$, PS_NODE(PS_NT_GROUPBY_EXPRESSION_LIST, $1));
        }
    ;

Having_Opt
    : T_HAVING SearchCondition       { PS_SET($$, PS_NODE(PS_NT_HAVING, $2)); }
    | Empty
    ;

/* ---- Value expressions and literals ---- */

Expression
    : NonSubQueryExpression
    | SubQuery
    ;

NonSubQueryExpression
    : UnparenthesizedExpression
    | ParenthesizedNonSubQueryValueExpressionPrimary
    ;

UnparenthesizedExpression
    : UnparenthesizedTerm
    | Expression '+' Term            { PS_SET($$, PS_NODE(PS_NT_BINARY_PLUS_SIGN, $1, $3)); }
    | Expression '-' Term            { PS_SET($$, PS_NODE(PS_NT_BINARY_MINUS_SIGN, $1, $3)); }
    | Expression T_CONCAT Term       { PS_SET($$, PS_NODE(PS_NT_CONCAT_SIGN, $1, $3)); }
    ;

Term
    : NonSubQueryTerm
    | SubQuery
    ;

NonSubQueryTerm
    : UnparenthesizedTerm
    | ParenthesizedNonSubQueryValueExpressionPrimary
    ;

UnparenthesizedTerm
    : UnparenthesizedFactor
    | Term '*' Factor                { PS_SET($$, PS_NODE(PS_NT_MULTIPLICATION_SIGN, $1, $3)); }
    | Term '/' Factor                { PS_SET($$, PS_NODE(PS_NT_DIVISION_SIGN, $1, $3)); }
    ;

Factor
    : NonSubQueryFactor
    | SubQuery
    ;

NonSubQueryFactor
    : UnparenthesizedFactor
    | ParenthesizedNonSubQueryValueExpressionPrimary
    ;

UnparenthesizedFactor
    : UnparenthesizedValueExpressionPrimary
    | '+' ValueExpressionPrimary     { $$ = $2; }
    | '-' ValueExpressionPrimary     { PS_SET($$, PS_NODE(PS_NT_UNARY_MINUS_SIGN, $2)); }
    | '-' '-' Factor                 { $$ = $3; }
    ;

ValueExpressionPrimary
    : NonSubQueryValueExpressionPrimary
    | SubQuery
    ;

NonSubQueryValueExpressionPrimary
    : UnparenthesizedValueExpressionPrimary
    | ParenthesizedNonSubQueryValueExpressionPrimary
    ;

UnparenthesizedValueExpressionPrimary
    : UnsignedValueSpecification
    | ColumnReference
    | SetFunctionSpecification
    | CaseExpression
    | ScalarOrAggrFn                 { PS_SET($$, PS_NODE(PS_NT_SCALAR_OR_AGGR_FN, $1)); }
    | ValueVS
    ;

ParenthesizedNonSubQueryValueExpressionPrimary
    : '(' Expression ')'             { $$ = $2; }
    ;

UnsignedValueSpecification
    : UnsignedLiteral
    | GeneralValueSpecification
    | NativeSyntaxValueExpression
    ;

ValueSpecification
    : Literal
    | GeneralValueSpecification
    ;

UnsignedLiteral
    : UnsignedNumericLiteral
    | GeneralLiteral
    ;

Literal
    : SignedNumericLiteral
    | GeneralLiteral
    ;

UnsignedNumericLiteral
    : ExactNumericLiteral
    | T_APPROX_NUM_LIT               { PS_SET($$, PS_LITERAL($1, PS_LITERAL_APPROXNUM)); }
    ;

SignedNumericLiteral
    : UnsignedNumericLiteral
    | '+' UnsignedNumericLiteral     { PS_SET($$, PS_NODE(PS_NT_UNARY_PLUS_SIGN, $2)); }
    | '-' UnsignedNumericLiteral     { PS_SET($$, PS_NODE(PS_NT_UNARY_MINUS_SIGN, $2)); }
    ;

ExactNumericLiteral
    : T_USINT_LIT                    { PS_SET($$, PS_LITERAL($1, PS_LITERAL_USINT)); }
    | T_DECNUM_LIT                   { PS_SET($$, PS_LITERAL($1, PS_LITERAL_DECIMAL)); }
    ;

GeneralValueSpecification
    : ParameterSpecification
    | DynamicParameter
    | T_USER                         { PS_SET($$, PS_FLAG(PS_NT_VALUE, PS_FLAG_USER)); }
    ;

GeneralLiteral
    : T_CHAR_STR_LIT                 { PS_SET($$, PS_LITERAL($1, PS_LITERAL_CHARSTR)); }
    | T_HEX_LIT                      { PS_SET($$, PS_LITERAL($1, PS_LITERAL_BINARY)); }
    | IntervalLiteral
    | '{' IntervalLiteral '}'        { $$ = $2; }
    | DateTimeLiteral
    | T_NULL                         { PS_SET($$, PS_LITERAL("NULL", PS_LITERAL_NULL)); }
    ;

DateTimeLiteral
    : T_DATE T_CHAR_STR_LIT          { PS_SET($$, PS_NODE(PS_NT_DATE_LITERAL, PS_LITERAL($2, PS_LITERAL_DATE))); }
    | T_TIME T_CHAR_STR_LIT          { PS_SET($$, PS_NODE(PS_NT_TIME_LITERAL, PS_LITERAL($2, PS_LITERAL_TIME))); }
    | T_TIMESTAMP T_CHAR_STR_LIT
                                     { PS_SET($$, PS_NODE(PS_NT_TIMESTAMP_LITERAL, PS_LITERAL($2, PS_LITERAL_TIMESTAMP))); }
    ;

ParameterSpecification
    : ParameterName                  { PS_SET($$, PS_NODE(PS_NT_PARAMETER, $1)); }
    ;

ParameterName
    : ':' Identifier                 { $$ = $2; }
    ;

DynamicParameter
    : '?'                            { PS_SET($$, B.BuildParameterNode()); }
    ;

IntervalLiteral
    : T_INTERVAL IntervalSign_Opt IntervalString T_YEAR IntervalLeadingPrecision_Opt ToYear_Opt
        { PS_SET($$, B.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_YEAR, $2, $3, $5, nullptr)); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_YEAR IntervalLeadingPrecision_Opt T_TO T_MONTH
        { PS_SET($$, B.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_YEAR_TO_MONTH, $2, $3, $5, nullptr)); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_MONTH IntervalLeadingPrecision_Opt ToMonth_Opt
        { PS_SET($$, B.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_MONTH, $2, $3, $5, nullptr)); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_DAY IntervalLeadingPrecision_Opt ToDay_Opt
        { PS_SET($$, B.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_DAY, $2, $3, $5, nullptr)); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_DAY IntervalLeadingPrecision_Opt T_TO T_HOUR
        { PS_SET($$, B.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_DAY_TO_HOUR, $2, $3, $5, nullptr)); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_DAY IntervalLeadingPrecision_Opt T_TO T_MINUTE
        { PS_SET($$, B.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_DAY_TO_MINUTE, $2, $3, $5, nullptr)); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_DAY IntervalLeadingPrecision_Opt T_TO T_SECOND
      IntervalFractionalSecondsPrecision_Opt
        { PS_SET($$, B.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_DAY_TO_SECOND, $2, $3, $5, $8)); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_HOUR IntervalLeadingPrecision_Opt ToHour_Opt
        { PS_SET($$, B.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_HOUR, $2, $3, $5, nullptr)); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_HOUR IntervalLeadingPrecision_Opt T_TO T_MINUTE
        { PS_SET($$, B.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_HOUR_TO_MINUTE, $2, $3, $5, nullptr)); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_HOUR IntervalLeadingPrecision_Opt T_TO T_SECOND
      IntervalFractionalSecondsPrecision_Opt
        { PS_SET($$, B.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_HOUR_TO_SECOND, $2, $3, $5, $8)); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_MINUTE IntervalLeadingPrecision_Opt ToMinute_Opt
        { PS_SET($$, B.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_MINUTE, $2, $3, $5, nullptr)); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_MINUTE IntervalLeadingPrecision_Opt T_TO T_SECOND
      IntervalFractionalSecondsPrecision_Opt
        { PS_SET($$, B.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_MINUTE_TO_SECOND, $2, $3, $5, $8)); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_SECOND IntervalLeadingPrecision_Opt ToSecond_Opt
        { PS_SET($$, B.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_SECOND, $2, $3, $5, nullptr)); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_SECOND IntervalSecondsPrecision_Opt ToSecond_Opt
        {
            PS_SET($$, B.BuildIntervalLiteralNode(PS_LITERAL_INTERVAL_SECOND, $2, $3, $5->GetChild(0), $5->GetChild(1)));
        }
    ;

IntervalString
    : T_CHAR_STR_LIT                 { PS_SET($$, PS_LITERAL($1, PS_LITERAL_CHARSTR)); }
    ;

IntervalSign_Opt
    : '+'                            { PS_SET($$, PS_LITERAL("+", PS_LITERAL_USINT)); }
    | '-'                            { PS_SET($$, PS_LITERAL("-", PS_LITERAL_USINT)); }
    | Empty
    ;

IntervalLeadingPrecision_Opt
    : '(' T_USINT_LIT ')'            { PS_SET($$, PS_LITERAL($2, PS_LITERAL_USINT)); }
    | Empty
    ;

IntervalFractionalSecondsPrecision_Opt
    : '(' T_USINT_LIT ')'            { PS_SET($$, PS_LITERAL($2, PS_LITERAL_USINT)); }
    | Empty
    ;

IntervalSecondsPrecision_Opt
    : '(' T_USINT_LIT ',' T_USINT_LIT ')'
        {
            PS_SET($$, PS_NODE(PS_NT_INTERVAL_SECONDS_PRECISION, PS_LITERAL($2, PS_LITERAL_USINT),
                               PS_LITERAL($4, PS_LITERAL_USINT)));
        }
    ;

ToYear_Opt
    : T_TO T_YEAR
    | %empty
    ;

ToMonth_Opt
    : T_TO T_MONTH
    | %empty
    ;

ToDay_Opt
    : T_TO T_DAY
    | %empty
    ;

ToHour_Opt
    : T_TO T_HOUR
    | %empty
    ;

ToMinute_Opt
    : T_TO T_MINUTE
    | %empty
    ;

ToSecond_Opt
    : T_TO T_SECOND
    | %empty
    ;

/* ---- Functions, CASE forms and ODBC escapes ---- */

ScalarOrAggrFn
    : IdentLiteral '(' Params_Opt ')'
                                     { PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN($1), $3)); }
    | IdentLiteral '(' SetQuantifier Expression ')'
                                     { PS_SET($$, PS_NODE(PS_NT_CUSTOM_AGGR, PS_FN($1), $3, PS_NODE(PS_NT_PARAMETER_LIST, $4))); }
    | T_CONVERT '(' ConvertParams ')'
                                     { PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN("CONVERT"), $3)); }
    | T_CAST '(' CastParams ')'      { PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN("CAST"), $3)); }
    | T_EXTRACT '(' ExtractParams ')'
                                     { PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN("EXTRACT"), $3)); }
    | T_CURRENT_DATE ParamList_Opt   { PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN("CURRENT_DATE"), $2)); }
    | T_CURRENT_TIME ParamList_Opt   { PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN("CURRENT_TIME"), $2)); }
    | T_CURRENT_TIMESTAMP ParamList_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN("CURRENT_TIMESTAMP"), $2)); }
    | T_USER '(' Params_Opt ')'      { PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN("USER"), $3)); }
    | T_LEFT '(' Params_Opt ')'      { PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN("LEFT"), $3)); }
    | T_RIGHT '(' Params_Opt ')'     { PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN("RIGHT"), $3)); }
    | T_INSERT '(' Params_Opt ')'    { PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN("INSERT"), $3)); }
    | T_NULL '(' Params_Opt ')'      { PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN("NULL"), $3)); }
    | T_TIMESTAMPADD '(' T_TSIDATATYPE ',' Expression ',' Expression ')'
        {
            PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN("TIMESTAMPADD"),
                               PS_NODE(PS_NT_PARAMETER_LIST, PS_LITERAL($3, PS_LITERAL_KEYWORD), $5, $7)));
        }
    | T_TIMESTAMPDIFF '(' T_TSIDATATYPE ',' Expression ',' Expression ')'
        {
            PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN("TIMESTAMPDIFF"),
                               PS_NODE(PS_NT_PARAMETER_LIST, PS_LITERAL($3, PS_LITERAL_KEYWORD), $5, $7)));
        }
    | T_POSITION '(' PositionParams ')'
                                     { PS_SET($$, PS_NODE(PS_NT_FUNC, PS_FN("LOCATE"), $3)); }
    ;

ParamList_Opt
    : '(' Params_Opt ')'             { $$ = $2; }
    | Empty
    ;

Params_Opt
    : ParamList
    | Empty
    ;

ParamList
    : ParamList ',' Expression       { PS_SET($$, PS_ADOPT($1, $3)); }
    | Expression                     { PS_SET($$, PS_NODE(PS_NT_PARAMETER_LIST, $1)); }
    ;

ConvertParams
    : Expression ',' DataType
                                     { PS_SET($$, PSGrammarActions::CastConvertParameters(B, __LINE__, $1, $3, nullptr)); }
    ;

CastParams
    : Expression T_AS DataType CastFormat_Opt
                                     { PS_SET($$, PSGrammarActions::CastConvertParameters(B, __LINE__, $1, $3, $4)); }
    ;

CastFormat_Opt
    : T_FORMAT Cast_Template         { $$ = $2; }
    | Empty
    ;

Cast_Template
    : T_CHAR_STR_LIT                 { PS_SET($$, PS_LITERAL($1, PS_LITERAL_FORMAT)); }
    ;

PositionParams
    : Expression T_IN Expression     { PS_SET($$, PS_NODE(PS_NT_PARAMETER_LIST, $1, $3)); }
    | Expression ',' Expression      { PS_SET($$, PS_NODE(PS_NT_PARAMETER_LIST, $1, $3)); }
    ;

ExtractParams
    : T_YEAR T_FROM Expression       { PS_SET($$, PS_NODE(PS_NT_PARAMETER_LIST, PS_LITERAL($1, PS_LITERAL_KEYWORD), $3)); }
    | T_MONTH T_FROM Expression      { PS_SET($$, PS_NODE(PS_NT_PARAMETER_LIST, PS_LITERAL($1, PS_LITERAL_KEYWORD), $3)); }
    | T_DAY T_FROM Expression        { PS_SET($$, PS_NODE(PS_NT_PARAMETER_LIST, PS_LITERAL($1, PS_LITERAL_KEYWORD), $3)); }
    | T_HOUR T_FROM Expression       { PS_SET($$, PS_NODE(PS_NT_PARAMETER_LIST, PS_LITERAL($1, PS_LITERAL_KEYWORD), $3)); }
    | T_MINUTE T_FROM Expression     { PS_SET($$, PS_NODE(PS_NT_PARAMETER_LIST, PS_LITERAL($1, PS_LITERAL_KEYWORD), $3)); }
    | T_SECOND T_FROM Expression     { PS_SET($$, PS_NODE(PS_NT_PARAMETER_LIST, PS_LITERAL($1, PS_LITERAL_KEYWORD), $3)); }
    | T_WEEK T_FROM Expression       { PS_SET($$, PS_NODE(PS_NT_PARAMETER_LIST, PS_LITERAL($1, PS_LITERAL_KEYWORD), $3)); }
    | T_QUARTER T_FROM Expression    { PS_SET($$, PS_NODE(PS_NT_PARAMETER_LIST, PS_LITERAL($1, PS_LITERAL_KEYWORD), $3)); }
    | T_DAYOFWEEK T_FROM Expression  { PS_SET($$, PS_NODE(PS_NT_PARAMETER_LIST, PS_LITERAL($1, PS_LITERAL_KEYWORD), $3)); }
    ;

SetFunctionSpecification
    : T_COUNT '(' '*' ')'            { PS_SET($$, PS_NODE(PS_NT_COUNT, PS_QIDENT("*"))); }
    | SetFunction
    ;

SetFunction
    : T_AVG '(' SetQuantifier_Opt Expression ')'
                                     { PS_SET($$, PS_NODE(PS_NT_AVG, $3, $4)); }
    | T_MAX '(' SetQuantifier_Opt Expression ')'
                                     { PS_SET($$, PS_NODE(PS_NT_MAX, $3, $4)); }
    | T_MIN '(' SetQuantifier_Opt Expression ')'
                                     { PS_SET($$, PS_NODE(PS_NT_MIN, $3, $4)); }
    | T_STDDEV '(' SetQuantifier_Opt Expression ')'
                                     { PS_SET($$, PS_NODE(PS_NT_STDDEV, $3, $4)); }
    | T_STDDEV_POP '(' SetQuantifier_Opt Expression ')'
                                     { PS_SET($$, PS_NODE(PS_NT_STDDEV_POP, $3, $4)); }
    | T_SUM '(' SetQuantifier_Opt Expression ')'
                                     { PS_SET($$, PS_NODE(PS_NT_SUM, $3, $4)); }
    | T_VAR '(' SetQuantifier_Opt Expression ')'
                                     { PS_SET($$, PS_NODE(PS_NT_VAR, $3, $4)); }
    | T_VAR_POP '(' SetQuantifier_Opt Expression ')'
                                     { PS_SET($$, PS_NODE(PS_NT_VAR_POP, $3, $4)); }
    | T_COUNT '(' SetQuantifier_Opt Expression ')'
                                     { PS_SET($$, PS_NODE(PS_NT_COUNT, $3, $4)); }
    ;

CaseExpression
    : CaseSpecification
    | CaseAbbreviation
    ;

CaseSpecification
    : SimpleCase
    | SearchedCase
    ;

CaseAbbreviation
    : T_NULLIF '(' Expression ',' Expression ')'
        {
            PS_SET($$, PS_NODE(PS_NT_NULLIF, PS_NODE(PS_NT_ROW_VALUE_LIST, $3), PS_NODE(PS_NT_ROW_VALUE_LIST, $5)));
        }
    | T_IF '(' BooleanValueExpression ',' Expression ',' Expression ')'
                                     { PS_SET($$, PS_NODE(PS_NT_IF, $3, $5, $7)); }
    | T_COALESCE '(' CoalesceList ',' CoalesceListExpression ')'
                                     { PS_SET($$, PS_NODE(PS_NT_COALESCE, PS_ADOPT($3, $5))); }
    ;

CoalesceList
    : CoalesceListExpression         { PS_SET($$, PS_NODE(PS_NT_COALESCE_LIST, $1)); }
    | CoalesceList ',' CoalesceListExpression
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

CoalesceListExpression
    : Expression                     { PS_SET($$, PS_NODE(PS_NT_ROW_VALUE_LIST, $1)); }
    ;

SimpleCase
    : T_CASE Expression SimpleWhenClauseList ElseClause_Opt T_END
                                     { PS_SET($$, PS_NODE(PS_NT_SIMPLE_CASE, $2, $3, $4)); }
    ;

SearchedCase
    : T_CASE SearchedWhenClauseList ElseClause_Opt T_END
                                     { PS_SET($$, PS_NODE(PS_NT_SEARCHED_CASE, $2, $3)); }
    ;

SimpleWhenClauseList
    : SimpleWhenClause               { PS_SET($$, PS_NODE(PS_NT_SIMPLE_WHEN_CLAUSE_LIST, $1)); }
    | SimpleWhenClauseList SimpleWhenClause
                                     { PS_SET($$, PS_ADOPT($1, $2)); }
    ;

SearchedWhenClauseList
    : SearchedWhenClause             { PS_SET($$, PS_NODE(PS_NT_SEARCHED_WHEN_CLAUSE_LIST, $1)); }
    | SearchedWhenClauseList SearchedWhenClause
                                     { PS_SET($$, PS_ADOPT($1, $2)); }
    ;

SimpleWhenClause
    : T_WHEN Expression T_THEN Result
                                     { PS_SET($$, PS_NODE(PS_NT_SIMPLE_WHEN_CLAUSE, $2, $4)); }
    ;

SearchedWhenClause
    : T_WHEN SearchCondition T_THEN Result
                                     { PS_SET($$, PS_NODE(PS_NT_SEARCHED_WHEN_CLAUSE, $2, $4)); }
    ;

ElseClause_Opt
    : T_ELSE Result                  { PS_SET($$, PS_NODE(PS_NT_ELSE_CLAUSE, $2)); }
    | Empty
    ;

Result
    : BooleanTerm
    | Expression
    ;

ValueVS
    : StdVendorBegin ValueVT StdVendorEnd
                                     { $$ = $2; }
    | '{' ValueVT '}'                { $$ = $2; }
    ;

ValueVT
    : DateTimeTSGuidValueVT
    | T_FN ScalarOrAggrFn            { PS_SET($$, PS_NODE(PS_NT_SCALAR_OR_AGGR_FN, $2)); }
    ;

DateTimeTSGuidValueVT
    : IdentLiteral T_CHAR_STR_LIT    { PS_OUTCOME($$, PSGrammarActions::DateTimeGuidEscape(B, __LINE__, $1, $2)); }
    ;

StdVendorBegin
    : T_SVBEGIN T_IDENTIFIER '(' T_IDENTIFIER ')' ',' T_IDENTIFIER '(' T_IDENTIFIER ')'
        {
            PS_REQUIRE(PSGrammarActions::IsStandardVendorOpening($2, $4, $7, $9), @$);
            $$ = nullptr;
        }
    ;

StdVendorEnd
    : T_SVEND                        { $$ = nullptr; }
    ;

/* ---- Data types and schema statements ---- */

DataType
    : IntervalType                   { PS_SET($$, PS_ADOPT($1, PS_NULL)); }
    | NonQuotedDataTypeLiteralList DataTypeAttributeList_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_DATA_TYPE, PS_QIDENT($1), $2)); }
    | QuotedLiteral DataTypeAttributeList_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_DATA_TYPE, PS_QIDENT($1), $2)); }
    ;

NonQuotedDataTypeLiteralList
    : NonQuotedDataTypeLiteral
    | NonQuotedDataTypeLiteralList NonQuotedDataTypeLiteral
                                     { PS_SET($$, PSGrammarActions::JoinTypeWords(B, $1, $2)); }
    ;

NonQuotedDataTypeLiteral
    : NonQuotedLiteral
    | UnrestrictedRelaxedLiteral
    ;

DataTypeAttributeList_Opt
    : '(' DataTypeAttributeList ')'  { $$ = $2; }
    | Empty
    ;

DataTypeAttributeList
    : DataTypeAttributeList ',' DataTypeAttributeValue
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    | DataTypeAttributeValue         { PS_SET($$, PS_NODE(PS_NT_DATA_TYPE_ATTRIBUTE_LIST, $1)); }
    ;

DataTypeAttributeValue
    : Identifier
    | Literal
    ;

IntervalType
    : T_INTERVAL T_YEAR IntervalLeadingPrecision_Opt ToYear_Opt
        { PS_SET($$, B.BuildIntervalDataTypeNode(PS_INTERVAL_YEAR, $3, nullptr)); }
    | T_INTERVAL T_YEAR IntervalLeadingPrecision_Opt T_TO T_MONTH
        { PS_SET($$, B.BuildIntervalDataTypeNode(PS_INTERVAL_YEAR_TO_MONTH, $3, nullptr)); }
    | T_INTERVAL T_MONTH IntervalLeadingPrecision_Opt ToMonth_Opt
        { PS_SET($$, B.BuildIntervalDataTypeNode(PS_INTERVAL_MONTH, $3, nullptr)); }
    | T_INTERVAL T_DAY IntervalLeadingPrecision_Opt ToDay_Opt
        { PS_SET($$, B.BuildIntervalDataTypeNode(PS_INTERVAL_DAY, $3, nullptr)); }
    | T_INTERVAL T_DAY IntervalLeadingPrecision_Opt T_TO T_HOUR
        { PS_SET($$, B.BuildIntervalDataTypeNode(PS_INTERVAL_DAY_TO_HOUR, $3, nullptr)); }
    | T_INTERVAL T_DAY IntervalLeadingPrecision_Opt T_TO T_MINUTE
        { PS_SET($$, B.BuildIntervalDataTypeNode(PS_INTERVAL_DAY_TO_MINUTE, $3, nullptr)); }
    | T_INTERVAL T_DAY IntervalLeadingPrecision_Opt T_TO T_SECOND IntervalFractionalSecondsPrecision_Opt
        { PS_SET($$, B.BuildIntervalDataTypeNode(PS_INTERVAL_DAY_TO_SECOND, $3, $6)); }
    | T_INTERVAL T_HOUR IntervalLeadingPrecision_Opt ToHour_Opt
        { PS_SET($$, B.BuildIntervalDataTypeNode(PS_INTERVAL_HOUR, $3, nullptr)); }
    | T_INTERVAL T_HOUR IntervalLeadingPrecision_Opt T_TO T_MINUTE
        { PS_SET($$, B.BuildIntervalDataTypeNode(PS_INTERVAL_HOUR_TO_MINUTE, $3, nullptr)); }
    | T_INTERVAL T_HOUR IntervalLeadingPrecision_Opt T_TO T_SECOND IntervalFractionalSecondsPrecision_Opt
        { PS_SET($$, B.BuildIntervalDataTypeNode(PS_INTERVAL_HOUR_TO_SECOND, $3, $6)); }
    | T_INTERVAL T_MINUTE IntervalLeadingPrecision_Opt ToMinute_Opt
        { PS_SET($$, B.BuildIntervalDataTypeNode(PS_INTERVAL_MINUTE, $3, nullptr)); }
    | T_INTERVAL T_MINUTE IntervalLeadingPrecision_Opt T_TO T_SECOND IntervalFractionalSecondsPrecision_Opt
        { PS_SET($$, B.BuildIntervalDataTypeNode(PS_INTERVAL_MINUTE_TO_SECOND, $3, $6)); }
    | T_INTERVAL T_SECOND IntervalLeadingPrecision_Opt ToSecond_Opt
        { PS_SET($$, B.BuildIntervalDataTypeNode(PS_INTERVAL_SECOND, $3, nullptr)); }
    | T_INTERVAL T_SECOND IntervalSecondsPrecision_Opt ToSecond_Opt
        { PS_SET($$, B.BuildIntervalDataTypeNode(PS_INTERVAL_SECOND, $3->GetChild(0), $3->GetChild(1))); }
    ;

CreateTableStmt
    : T_CREATE T_TABLE TableName '(' ColumnDefinitionList ',' TableConstraintDefinitionList ')'
                                     { PS_SET($$, PS_NODE(PS_NT_CREATE_TABLE_STATEMENT, $3, $5, $7)); }
    | T_CREATE T_TABLE TableName '(' ColumnDefinitionList ')'
                                     { PS_SET($$, PS_NODE(PS_NT_CREATE_TABLE_STATEMENT, $3, $5, PS_NULL)); }
    | T_CREATE T_TABLE TableName ColumnNameList_Opt T_AS TopLevelSelectStmt
                                     { PS_SET($$, PS_NODE(PS_NT_CREATE_TABLE_AS_SELECT_STATEMENT, $3, $4, $6)); }
    ;

ColumnDefinitionList
    : ColumnDefinition               { PS_SET($$, PS_NODE(PS_NT_COLUMN_DEFINITION_LIST, $1)); }
    | ColumnDefinitionList ',' ColumnDefinition
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

ColumnDefinition
    : ColumnDefinitionNoConstraint
    | ColumnName DataType ColumnConstraintDefinition
                                     { PS_SET($$, PS_NODE(PS_NT_COLUMN_DEFINITION, $1, $2, $3)); }
    ;

ColumnDefinitionNoConstraintList
    : ColumnDefinitionNoConstraint   { PS_SET($$, PS_NODE(PS_NT_COLUMN_DEFINITION_LIST, $1)); }
    | ColumnDefinitionNoConstraintList ',' ColumnDefinitionNoConstraint
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

ColumnDefinitionNoConstraintList_Opt
    : ColumnDefinitionNoConstraintList
    | Empty
    ;

ColumnDefinitionNoConstraint
    : ColumnName DataType            { PS_SET($$, PS_NODE(PS_NT_COLUMN_DEFINITION, $1, $2, PS_NULL)); }
    ;

ColumnConstraintDefinition
    : T_NOT T_NULL
        { PS_SET($$, PS_NODE(PS_NT_COLUMN_CONSTRAINT_DEFINITION, PS_FLAG(PS_NT_NOT_NULL, PS_FLAG_NOT_NULL))); }
    | T_NULL
        { PS_SET($$, PS_NODE(PS_NT_COLUMN_CONSTRAINT_DEFINITION, PS_FLAG(PS_NT_NOT_NULL, PS_FLAG_NULL))); }
    ;

TableConstraintDefinitionList
    : TableConstraintDefinition      { PS_SET($$, PS_NODE(PS_NT_TABLE_CONSTRAINT_DEFINITION_LIST, $1)); }
    | TableConstraintDefinitionList ',' TableConstraintDefinition
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

TableConstraintDefinition
    : UniqueSpecification '(' ColumnNameList ')'
                                     { PS_SET($$, PS_NODE(PS_NT_TABLE_CONSTRAINT_DEFINITION, $1, $3)); }
    ;

UniqueSpecification
    : T_UNIQUE                       { PS_SET($$, PS_FLAG(PS_NT_UNIQUE_SPECIFICATION, PS_FLAG_UNIQUE)); }
    | T_PRIMARY T_KEY                { PS_SET($$, PS_FLAG(PS_NT_UNIQUE_SPECIFICATION, PS_FLAG_PRIMARY_KEY)); }
    ;

CreateViewStmt
    : T_CREATE T_VIEW TableName ColumnNameList_Opt T_AS TopLevelSelectStmt
                                     { PS_SET($$, PS_NODE(PS_NT_CREATE_VIEW_STATEMENT, $3, $4, $6)); }
    ;

CreateIndexStmt
    : T_CREATE Unique_Opt Index_Type_Opt T_INDEX Identifier T_ON TableName '(' OrderColumnList ')'
                                     { PS_SET($$, PS_NODE(PS_NT_CREATE_INDEX_STATEMENT, $2, $3, $5, $7, $9)); }
    ;

Unique_Opt
    : T_UNIQUE                       { PS_SET($$, PS_FLAG(PS_NT_UNIQUE, PS_FLAG_UNIQUE)); }
    | Empty
    ;

Index_Type_Opt
    : Identifier
    | Empty
    ;

OrderColumnList
    : OrderColumn                    { PS_SET($$, PS_NODE(PS_NT_ORDER_COLUMN_LIST, $1)); }
    | OrderColumnList ',' OrderColumn
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

OrderColumn
    : Identifier OrderingSpecification_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_ORDER_COLUMN, $1, $2)); }
    ;

DropTableStmt
    : T_DROP T_TABLE TableName       { PS_SET($$, PS_NODE(PS_NT_DROP_TABLE_STATEMENT, $3)); }
    ;

DropViewStmt
    : T_DROP T_VIEW TableName DropBehavior
                                     { PS_SET($$, PS_NODE(PS_NT_DROP_VIEW_STATEMENT, $3, $4)); }
    ;

DropBehavior
    : T_CASCADE                      { PS_SET($$, PS_FLAG(PS_NT_DROP_BEHAVIOR, PS_FLAG_CASCADE)); }
    | T_RESTRICT                     { PS_SET($$, PS_FLAG(PS_NT_DROP_BEHAVIOR, PS_FLAG_RESTRICT)); }
    ;

DropIndexStmt
    : T_DROP T_INDEX Identifier T_ON TableName
                                     { PS_SET($$, PS_NODE(PS_NT_DROP_INDEX_STATEMENT, $3, $5)); }
    ;

AlterTableStmt
    : T_ALTER T_TABLE TableName AddColumnDefinition
                                     { PS_SET($$, PS_NODE(PS_NT_ALTER_TABLE_STATEMENT, $3, $4)); }
    ;

AddColumnDefinition
    : T_ADD ColumnDefinition         { PS_SET($$, PS_NODE(PS_NT_ADD_COLUMN_DEFINITION, $2)); }
    | T_ADD T_COLUMN ColumnDefinition
                                     { PS_SET($$, PS_NODE(PS_NT_ADD_COLUMN_DEFINITION, $3)); }
    ;

/* ---- Data-changing and other statements ---- */

InsertStmt
    : T_INSERT T_INTO TableName T_DEFAULT T_VALUES
                                     { PS_SET($$, PS_NODE(PS_NT_INSERT_STATEMENT, $3, PS_FLAG(PS_NT_INSERT_LIST, PS_FLAG_DEFAULT))); }
    | T_INSERT T_INTO TableName TopLevelSelectStmt
                                     { PS_SET($$, PS_NODE(PS_NT_INSERT_STATEMENT, $3, PS_NODE(PS_NT_INSERT_LIST, PS_NULL, $4))); }
    | T_INSERT T_INTO TableName '(' ColumnNameList ')' TopLevelSelectStmt
                                     { PS_SET($$, PS_NODE(PS_NT_INSERT_STATEMENT, $3, PS_NODE(PS_NT_INSERT_LIST, $5, $7))); }
    ;

UpdateStmtSearched
    : T_UPDATE TableName T_SET SetClauseList WhereSearchCond_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_UPDATE_STATEMENT_SEARCHED, $2, $4, $5)); }
    ;

UpsertStmtSearched
    : T_UPSERT TableName T_SET SetClauseList WhereSearchCond_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_UPSERT_STATEMENT_SEARCHED, $2, $4, $5)); }
    ;

SetClauseList
    : SetClause                      { PS_SET($$, PS_NODE(PS_NT_SET_CLAUSE_LIST, $1)); }
    | SetClauseList ',' SetClause    { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

SetClause
    : ColumnName T_EQ UpdateSource   { PS_SET($$, PS_NODE(PS_NT_EQUALS_OP, $1, $3)); }
    ;

UpdateSource
    : Expression
    | T_DEFAULT                      { PS_SET($$, PS_FLAG(PS_NT_UPDATE_SOURCE, PS_FLAG_DEFAULT)); }
    ;

DeleteStmtSearched
    : T_DELETE T_FROM TableName WhereSearchCond_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_DELETE_STATEMENT_SEARCHED, $3, $4)); }
    ;

MergeStmt
    : T_MERGE T_INTO TableName CorrelationSpec_Opt T_USING TablePrimary T_ON SearchCondition MergeOperationSpec
                                     { PS_SET($$, PS_NODE(PS_NT_MERGE_STATEMENT, $3, $4, $6, $8, $9)); }
    ;

MergeOperationSpec
    : MergeWhenMatchedClause         { PS_SET($$, PS_NODE(PS_NT_MERGE_OPERATION_SPECIFICATION, $1, PS_NULL)); }
    | MergeWhenNotMatchedClause      { PS_SET($$, PS_NODE(PS_NT_MERGE_OPERATION_SPECIFICATION, PS_NULL, $1)); }
    | MergeWhenMatchedClause MergeWhenNotMatchedClause
                                     { PS_SET($$, PS_NODE(PS_NT_MERGE_OPERATION_SPECIFICATION, $1, $2)); }
    | MergeWhenNotMatchedClause MergeWhenMatchedClause
                                     { PS_SET($$, PS_NODE(PS_NT_MERGE_OPERATION_SPECIFICATION, $2, $1)); }
    ;

MergeWhenMatchedClause
    : T_WHEN T_MATCHED T_THEN T_UPDATE T_SET SetClauseList
                                     { PS_SET($$, PS_NODE(PS_NT_MERGE_WHEN_MATCHED_CLAUSE, $6)); }
    ;

MergeWhenNotMatchedClause
    : T_WHEN T_NOT T_MATCHED T_THEN T_INSERT DerivedColumnList_Opt T_VALUES RowValueConstructor
                                     { PS_SET($$, PS_NODE(PS_NT_MERGE_WHEN_NOT_MATCHED_CLAUSE, $6, $8)); }
    ;

SetStmt
    : T_SET T_CATALOG ValueSpecification
                                     { PS_SET($$, PS_NODE(PS_NT_SET_CATALOG, $3)); }
    | T_SET T_SCHEMA ValueSpecification
                                     { PS_SET($$, PS_NODE(PS_NT_SET_SCHEMA, $3)); }
    ;

ProcedureStmt
    : StdVendorBegin ProcedureCall StdVendorEnd
                                     { $$ = $2; }
    | '{' ProcedureCall '}'          { $$ = $2; }
    ;

ProcedureCall
    : ProcedureRetVal T_CALL ProcedureName
                                     { PS_SET($$, PS_NODE(PS_NT_PROCEDURE_CALL, $1, $3)); }
    | T_CALL ProcedureName           { PS_SET($$, PS_NODE(PS_NT_PROCEDURE_CALL, PS_NULL, $2)); }
    ;

ProcedureRetVal
    : DynamicParameter T_EQ
    ;

ProcedureName
    : QualifiedProcedureName ProcedureParams_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_PROCEDURE, $1, $2)); }
    ;

QualifiedProcedureName
    : Identifier '.' Identifier '.' Identifier
        {
            PSGrammarActions::CheckNameLength(B, PS_NAME_CATALOG, $1);
            PSGrammarActions::CheckNameLength(B, PS_NAME_SCHEMA, $3);
            PSGrammarActions::CheckNameLength(B, PS_NAME_PROCEDURE, $5);
            PS_SET($$, PS_NODE(PS_NT_PROCEDURE_NAME, PS_NODE(PS_NT_SCHEMA_NAME, $1, $3), $5));
        }
    | Identifier '.' Identifier
        {
            PSGrammarActions::CheckNameLength(B, PS_NAME_SCHEMA, $1);
            PSGrammarActions::CheckNameLength(B, PS_NAME_PROCEDURE, $3);
            PS_SET($$, PS_NODE(PS_NT_PROCEDURE_NAME, PS_NODE(PS_NT_SCHEMA_NAME, PS_NULL, $1), $3));
        }
    | Identifier '.' '.' Identifier
        {
            PSGrammarActions::CheckNameLength(B, PS_NAME_CATALOG, $1);
            PSGrammarActions::CheckNameLength(B, PS_NAME_PROCEDURE, $4);
            PS_SET($$, PS_NODE(PS_NT_PROCEDURE_NAME, PS_NODE(PS_NT_SCHEMA_NAME, $1, PS_NULL), $4));
        }
    | Identifier
        {
            PSGrammarActions::CheckNameLength(B, PS_NAME_PROCEDURE, $1);
            PS_SET($$, PS_NODE(PS_NT_PROCEDURE_NAME, PS_NODE(PS_NT_SCHEMA_NAME, PS_NULL, PS_NULL), $1));
        }
    ;

ProcedureParams_Opt
    : ProcedureParamList ')'
    | '(' ')'                        { PS_SET($$, PS_EMPTY_NODE(PS_NT_PARAMETER_LIST)); }
    | Empty
    ;

ProcedureParamList
    : ProcedureParamList ',' Expression
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    | ProcedureParamList ','         { PS_SET($$, PS_ADOPT($1, B.BuildDefaultParameterNode())); }
    | '(' Expression                 { PS_SET($$, PS_NODE(PS_NT_PARAMETER_LIST, $2)); }
    | '('                            { PS_SET($$, PS_NODE(PS_NT_PARAMETER_LIST, B.BuildDefaultParameterNode())); }
    ;

ReturnEscapeStmt
    : '{' T_RETURN ColumnNameList T_FROM NestedQueryString '}'
                                     { PS_SET($$, B.BuildReturnEscapeNode($3, $5)); }
    ;

NestedQueryString
    : T_CHAR_STR_LIT                 { PS_SET($$, PS_LITERAL($1, PS_LITERAL_CHARSTR)); }
    ;

GrantStmt
    : T_GRANT Privileges T_ON ObjectName T_TO GranteeList WithGrantOption_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_GRANT_STATEMENT, $2, $4, $6)); }
    ;

RevokeStmt
    : T_REVOKE GrantOptionFor_Opt Privileges T_ON ObjectName T_FROM GranteeList DropBehavior
                                     { PS_SET($$, PS_NODE(PS_NT_REVOKE_STATEMENT, $3, $5, $7, $8)); }
    ;

Privileges
    : T_ALL T_PRIVILEGES             { PS_SET($$, PS_FLAG(PS_NT_PRIVILEGES, PS_FLAG_ALL_PRIVILEGES)); }
    | ActionList
    ;

ActionList
    : Action                         { PS_SET($$, PS_NODE(PS_NT_ACTION_LIST, $1)); }
    | ActionList ',' Action          { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

Action
    : T_SELECT                       { PS_SET($$, PS_FLAG(PS_NT_ACTION_TYPE, PS_FLAG_SELECT)); }
    | T_DELETE                       { PS_SET($$, PS_FLAG(PS_NT_ACTION_TYPE, PS_FLAG_DELETE)); }
    | T_INSERT PrivilegeColumnList_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_INSERT_ACTION, $2)); }
    | T_UPDATE PrivilegeColumnList_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_UPDATE_ACTION, $2)); }
    | T_REFERENCES PrivilegeColumnList_Opt
                                     { PS_SET($$, PS_NODE(PS_NT_REFERENCES_ACTION, $2)); }
    | T_USAGE                        { PS_SET($$, PS_FLAG(PS_NT_ACTION_TYPE, PS_FLAG_USAGE)); }
    ;

PrivilegeColumnList_Opt
    : DerivedColumnList_Opt
    ;

ObjectName
    : TableName
    | T_TABLE TableName              { $$ = $2; }
    ;

GranteeList
    : Grantee                        { PS_SET($$, PS_NODE(PS_NT_GRANTEE_LIST, $1)); }
    | GranteeList ',' Grantee        { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

Grantee
    : T_PUBLIC                       { PS_SET($$, PS_FLAG(PS_NT_GRANTEE, PS_FLAG_PUBLIC)); }
    | AuthorizationIdentifier        { PS_SET($$, PS_NODE(PS_NT_GRANTEE, $1)); }
    ;

AuthorizationIdentifier
    : Identifier
    ;

WithGrantOption_Opt
    : T_WITH T_GRANT T_OPTION        { $$ = nullptr; }
    | %empty                         { $$ = nullptr; }
    ;

GrantOptionFor_Opt
    : T_GRANT T_OPTION T_FOR         { $$ = nullptr; }
    | %empty                         { $$ = nullptr; }
    ;

NativeSyntaxStmt
    : '{' T_NATIVE NativeSyntax PassingClause_Opt ColumnsClause '}'
                                     { PS_SET($$, PS_NODE(PS_NT_NATIVE_QUERY, $3, $4, $5)); }
    ;

NativeSyntaxValueExpression
    : '{' T_NATIVE NativeSyntax PassingClause_Opt ReturningClause '}'
                                     { PS_SET($$, PS_NODE(PS_NT_NATIVE_VALUE, $3, $4, $5)); }
    ;

NativeSyntax
    : T_CHAR_STR_LIT
        {
            PS_SET($$, PS_LITERAL($1, PS_LITERAL_CHARSTR));
            PSGrammarActions::CutNativeText($$);
        }
    ;

PassingClause_Opt
    : PassingClause
    | Empty
    ;

PassingClause
    : T_PASSING '(' PassingClauseList ')'
                                     { $$ = $3; }
    ;

PassingClauseList
    : PassingClauseDefinition        { PS_SET($$, PS_NODE(PS_NT_PASSING_CLAUSE_LIST, $1)); }
    | PassingClauseList ',' PassingClauseDefinition
                                     { PS_SET($$, PS_ADOPT($1, $3)); }
    ;

PassingClauseDefinition
    : PassingClauseValue DataType_Opt PassingClauseName_Opt
        {
            PSParseNode* checked = nullptr;
            PS_OUTCOME(checked, PSGrammarActions::CheckPassingType($2));
            PS_SET($$, PS_NODE(PS_NT_PASSING_CLAUSE_DEFINITION, $3, $1, $2));
        }
    ;

PassingClauseValue
    : Expression
    ;

DataType_Opt
    : ':' DataType                   { $$ = $2; }
    | Empty
    ;

PassingClauseName_Opt
    : T_AS PassingClauseName         { $$ = $2; }
    | Empty
    ;

PassingClauseName
    : RestrictedIdentifier
        {
            PSGrammarActions::CheckKeyword(B, $1);
            $$ = $1;
        }
    ;

ReturningClause
    : T_RETURNING DataType           { PS_SET($$, PS_NODE(PS_NT_RETURNING_CLAUSE, $2)); }
    ;

ColumnsClause
    : T_COLUMNS '(' ColumnDefinitionNoConstraintList_Opt ')'
                                     { $$ = $3; }
    ;

%%

int ps_grammar_lex(PS_GRAMMAR_STYPE* out_value, PS_GRAMMAR_LTYPE* io_location, PSAbstractParseTreeBuilder* in_ptBuilder)
{
    return ps_scanner_lex(out_value, io_location, in_ptBuilder->GetLexer().GetScanner(), in_ptBuilder);
}

void ps_grammar_error(PS_GRAMMAR_LTYPE* in_location, PSAbstractParseTreeBuilder* in_ptBuilder, const char* in_key)
{
    PSRecordParseError(in_location, in_ptBuilder, in_key);
}

namespace Tolva {
namespace VAZAziruz {

int PSRunParseTreeGrammar(PSAbstractParseTreeBuilder* in_builder)
{
    return ps_grammar_parse(in_builder);
}

} // namespace VAZAziruz
} // namespace Tolva
