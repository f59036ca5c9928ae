// The SQL-92 text generator.
#include "VAZAziruz/Parser/PSSql92Generator.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSLexerKeywords.h"
#include "VAZAziruz/Parser/PSLiteralParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSParseTreeSqlVisitor.h"
#include "VAZAziruz/Parser/PSRootParseNode.h"
#include "VAZAziruz/Parser/PSSqlSyntax.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Statements the generator recognises and refuses as not supported.
const PSNonTerminalType s_unrenderedStatements[] = {
    PS_NT_ALTER_TABLE_STATEMENT,      PS_NT_CREATE_INDEX_STATEMENT, PS_NT_CREATE_TABLE_AS_SELECT_STATEMENT,
    PS_NT_CREATE_VIEW_STATEMENT,      PS_NT_DELETE_STATEMENT_SEARCHED, PS_NT_DROP_INDEX_STATEMENT,
    PS_NT_DROP_TABLE_STATEMENT,       PS_NT_DROP_VIEW_STATEMENT,     PS_NT_GRANT_STATEMENT,
    PS_NT_INSERT_STATEMENT,           PS_NT_MERGE_STATEMENT,         PS_NT_RETURN_ESCAPE,
    PS_NT_REVOKE_STATEMENT,           PS_NT_SET_CATALOG,             PS_NT_SET_SCHEMA,
    PS_NT_UPDATE_STATEMENT_SEARCHED,  PS_NT_UPSERT_STATEMENT_SEARCHED};

// Statements the fragment entry renders as statements, beside the refused ones.
const PSNonTerminalType s_renderedStatements[] = {PS_NT_CREATE_TABLE_STATEMENT, PS_NT_PROCEDURE_CALL,
                                                  PS_NT_SELECT_STATEMENT, PS_NT_TOP_LEVEL_SELECT_STATEMENT,
                                                  PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE};

// The array length is deduced from the argument, so a list can grow without a count to maintain.
template <size_t N>
bool IsListedKind(const PSNonTerminalType (&in_kinds)[N], PSNonTerminalType in_type)
{
    for (PSNonTerminalType kind : in_kinds)
    {
        if (kind == in_type)
        {
            return true;
        }
    }
    return false;
}

} // namespace

PSSql92Generator::PSSql92Generator(bool in_option, bool in_useLimit)
    : m_rootNode(nullptr), m_visitor(nullptr), m_option(in_option), m_useLimit(in_useLimit)
{
    // Generator and visitor call each other: Text sends a node to the visitor, the visitor picks a
    // generator operation, and that operation calls Text for the children. The visitor refers back
    // to this object, so each generator makes its own.
    m_visitor = new PSParseTreeSqlVisitor(*this);
}

PSSql92Generator::~PSSql92Generator()
{
    delete m_visitor;
}

void PSSql92Generator::SetRootNode(PSRootParseNode* in_root)
{
    TOLVA_ASSERT(nullptr != in_root);
    // The root is borrowed, not owned: the destructor deletes just the visitor. The root must live
    // until the last GenerateSqlStatement call that uses it.
    m_rootNode = in_root;
}

tolva_wstring PSSql92Generator::GenerateSqlStatement()
{
    if (nullptr == m_rootNode)
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    return GenerateSqlStatement(m_rootNode->GetRootNode());
}

tolva_wstring PSSql92Generator::GenerateSqlStatement(PSParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    PSNonTerminalParseNode* node = in_node->GetAsNonTerminalParseNode();
    // Tested before the switch so that a recognised but unsupported statement reports a feature
    // that is not implemented, while a node that is no statement at all ends in the invalid
    // operation of the default case.
    if (IsListedKind(s_unrenderedStatements, node->GetNonTerminalType()))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_OPT_FEAT_NOT_IMPL)));
    }
    switch (node->GetNonTerminalType())
    {
        case PS_NT_CREATE_TABLE_STATEMENT:
            return GenerateCreateTable(node);
        case PS_NT_EXCEPT:
            return GenerateExcept(node);
        case PS_NT_EXCEPT_ALL:
            return GenerateExceptAll(node);
        case PS_NT_PROCEDURE_CALL:
            return GenerateProcedureCall(node);
        case PS_NT_UNION:
            return GenerateUnion(node);
        case PS_NT_UNION_ALL:
            return GenerateUnionAll(node);
        case PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE:
            return GenerateQuerySpecificationWithWithClause(node);
        case PS_NT_SELECT_STATEMENT:
            // A select reached directly has no ORDER BY beside it, which the null stands for.
            return ProcessSelectWithTrailingLimit(node, nullptr);
        // Child 0 is the query, which may also be a set operation, and child 1 its ORDER BY.
        case PS_NT_TOP_LEVEL_SELECT_STATEMENT:
            return ProcessSelectWithTrailingLimit(node->GetChild(0)->GetAsNonTerminalParseNode(),
                                                  node->GetChild(1)->GetAsNonTerminalParseNode());
        default:
            SETHROW_INVALID_OPR("PSSql92Generator", "GenerateSqlStatement");
    }
}

// Accepts nodes of any kind. Whole statements go to the statement entry, a sorted select gets its
// ORDER BY and limit here, and the rest is rendered through the visitor.
tolva_wstring PSSql92Generator::GenerateSqlFragment(PSParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    if (PS_DT_PARENT == in_node->GetDataType())
    {
        PSNonTerminalParseNode* node = in_node->GetAsNonTerminalParseNode();
        const PSNonTerminalType type = node->GetNonTerminalType();
        // PS_NT_RETURN_ESCAPE stands in the refused list, yet as a fragment it is left to the
        // visitor instead of being refused here. Set operations such as PS_NT_UNION are in neither
        // list and therefore take the visitor's path too.
        if ((PS_NT_RETURN_ESCAPE != type) &&
            (IsListedKind(s_unrenderedStatements, type) || IsListedKind(s_renderedStatements, type)))
        {
            return GenerateSqlStatement(node);
        }
        switch (type)
        {
            // Has the same two children as a top-level select, but the statement entry has no case
            // for it, so it is handled here.
            case PS_NT_SORTED_SELECT_STATEMENT:
                return ProcessSelectWithTrailingLimit(node->GetChild(0)->GetAsNonTerminalParseNode(),
                                                      node->GetChild(1)->GetAsNonTerminalParseNode());
            default:
                break;
        }
    }
    return Text(in_node);
}

tolva_wstring PSSql92Generator::ProcessSelectWithTrailingLimit(PSNonTerminalParseNode* in_select,
                                                               PSNonTerminalParseNode* in_orderBy)
{
    // An ordered set operation: the operation in its parentheses, then ORDER BY.
    if ((nullptr != in_orderBy) && !IsKind(in_select, PS_NT_SELECT_STATEMENT))
    {
        tolva_wstring sql = Text(in_select);
        AddWord(sql, PS_SPACE_STR);
        AddWord(sql, GenerateOrderByClause(in_orderBy));
        return sql;
    }
    // The order of the pieces is fixed: select, then ORDER BY, then the limit. The limit is a
    // child of the select, yet it has to follow the ORDER BY, which is why it is added here at the
    // end.
    tolva_wstring sql = GenerateSelectStmt(in_select);
    if (nullptr != in_orderBy)
    {
        AddWord(sql, PS_SPACE_STR);
        AddWord(sql, GenerateOrderByClause(in_orderBy));
    }
    PSParseNode* limit = in_select->GetChild(1);
    // A limit of kind PS_NT_SELECT_LIMIT_SKIP is written whatever the setting; any other is added
    // here only if m_useLimit is on. A select without a limit holds a null node in this place, not
    // a null pointer.
    if (!IsNullNode(limit) && (m_useLimit || IsKind(limit, PS_NT_SELECT_LIMIT_SKIP)))
    {
        AddWord(sql, PS_SPACE_STR);
        AddWord(sql, GenerateSelectLimit(limit->GetAsNonTerminalParseNode()));
    }
    return sql;
}

// The visitor holds one text, that of the node visited last, so it must be fetched right after the
// visit. GetString returns it by value, which lets callers keep the text of one child while the
// next child overwrites the visitor's.
tolva_wstring PSSql92Generator::Text(PSParseNode* in_node)
{
    in_node->AcceptVisitor(*m_visitor);
    return m_visitor->GetString();
}

bool PSSql92Generator::IsNullNode(PSParseNode* in_node)
{
    return PS_DT_NULL == in_node->GetDataType();
}

bool PSSql92Generator::IsKind(PSParseNode* in_node, PSNonTerminalType in_type)
{
    // The node kind is tested before the non-terminal type is read, and a null pointer simply
    // gives false. Require relies on this to refuse null together with a wrong type.
    return (nullptr != in_node) && (PS_DT_PARENT == in_node->GetDataType()) &&
           (in_type == in_node->GetNonTerminalType());
}

// Hands the node back so that the check can stand inside a call. Callers pass their own __LINE__,
// so the error names the place that asked and not this helper.
PSNonTerminalParseNode* PSSql92Generator::Require(PSNonTerminalParseNode* in_node, PSNonTerminalType in_type,
                                                  int in_line)
{
    if (!IsKind(in_node, in_type))
    {
        TOLVA_THROW(SEInvalidArgumentException(TL_EK_INVALID_ARG, SESourcePosition("PSSql92Generator", in_line)));
    }
    return in_node;
}

tolva_wstring PSSql92Generator::DoubleQuoted(const tolva_wstring& in_name)
{
    tolva_wstring quoted = in_name;
    // Inner quotes are doubled before the outer ones are added, otherwise the outer ones would be
    // doubled too. The name a"b becomes "a""b".
    quoted.Replace(PS_DOUBLEQUOTE_STR, PS_TWO_DOUBLEQUOTES_STR);
    return PS_DOUBLEQUOTE_STR + quoted + PS_DOUBLEQUOTE_STR;
}

tolva_wstring PSSql92Generator::FunctionNameText(const tolva_wstring& in_name)
{
    // The keyword forms' own names read back as themselves.
    static const tolva_wstring* const s_keywordFormNames[] = {
        &PS_SF_CONVERT_STR, &PS_SF_CAST_STR, &PS_SF_EXTRACT_STR, &PS_SF_CURRENTDATE_STR, &PS_SF_CURRENTTIME_STR,
        &PS_SF_CURRENTTIMESTAMP_STR, &PS_INSERT_STR, &PS_NULL_STR};
    // These names are written bare before the lexer is asked, because quotes would turn a form
    // such as CAST into an ordinary delimited name that no longer reads back as the keyword form.
    for (const tolva_wstring* keywordForm : s_keywordFormNames)
    {
        if (in_name == *keywordForm)
        {
            return in_name;
        }
    }
    static const tolva_wstring s_otherKeywordForms[] = {tolva_wstring(L"USER"), tolva_wstring(L"LEFT"),
                                                        tolva_wstring(L"RIGHT"), tolva_wstring(L"TIMESTAMPADD"),
                                                        tolva_wstring(L"TIMESTAMPDIFF")};
    for (const tolva_wstring& keywordForm : s_otherKeywordForms)
    {
        if (in_name == keywordForm)
        {
            return in_name;
        }
    }
    const std::string name = in_name.GetAsUTF8();
    const PSWordUse use = PSLexerKeywords::GetWordUse(name.c_str(), name.size());
    // A name stays bare if the lexer would take the word as a name; any other use gets quotes.
    return ((PS_WORD_NAME == use) || (PS_WORD_NAME_KEYWORD == use)) ? in_name : DoubleQuoted(in_name);
}

// A type name may consist of several words, so each is looked up by itself and a single reserved
// one puts the whole name in quotes. For a name of 16 bytes with a blank at 6, the words start at
// 0 and 7; the next start, 17, lies past the end and stops the loop. An empty name counts as not
// bare and comes out as a pair of quotes.
tolva_wstring PSSql92Generator::TypeNameText(const tolva_wstring& in_name)
{
    const std::string name = in_name.GetAsUTF8();
    size_t start = 0;
    bool bare = !name.empty();
    while (bare && (start <= name.size()))
    {
        size_t end = name.find(' ', start);
        end = (std::string::npos == end) ? name.size() : end;
        const PSWordUse use = PSLexerKeywords::GetWordUse(name.c_str() + start, end - start);
        bare = (PS_WORD_RESERVED != use);
        start = end + 1;
    }
    return bare ? in_name : DoubleQuoted(in_name);
}

tolva_wstring PSSql92Generator::QuotedValue(const tolva_wstring& in_value)
{
    tolva_wstring value = in_value;
    // The value it's becomes 'it''s'. As in DoubleQuoted, the doubling has to precede the outer
    // quotes.
    value.Replace(PS_SINGLEQUOTE_STR, PS_TWO_SINGLEQUOTE_STR);
    return PS_SINGLEQUOTE_STR + value + PS_SINGLEQUOTE_STR;
}

void PSSql92Generator::AddWord(tolva_wstring& io_sql, const tolva_wstring& in_word)
{
    io_sql += in_word;
}

void PSSql92Generator::AddWordWithSpace(tolva_wstring& io_sql, const tolva_wstring& in_word)
{
    io_sql += in_word;
    io_sql += PS_SPACE_STR;
}

void PSSql92Generator::AddWordWithComma(tolva_wstring& io_sql, const tolva_wstring& in_word)
{
    io_sql += in_word;
    io_sql += PS_COMMA_STR;
    io_sql += PS_SPACE_STR;
}

void PSSql92Generator::AddWordWithPeriod(tolva_wstring& io_sql, const tolva_wstring& in_word)
{
    io_sql += in_word;
    io_sql += PS_PERIOD_STR;
}

// The parentheses are written even for a list without entries, which gives ().
void PSSql92Generator::AddParenthesisedList(tolva_wstring& io_sql, PSParseNode* in_list)
{
    io_sql += PS_LPAREN_STR;
    io_sql += ProcessList(in_list->GetAsNonTerminalParseNode());
    io_sql += PS_RPAREN_STR;
}

tolva_wstring PSSql92Generator::ProcessList(PSNonTerminalParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    // Admits just the list kinds whose entries are separated by commas. A new list type of that
    // form must be added here, or rendering it fails with invalid argument.
    switch (in_node->GetNonTerminalType())
    {
        case PS_NT_COALESCE_LIST:
        case PS_NT_COLUMN_DEFINITION_LIST:
        case PS_NT_COLUMN_NAME_LIST:
        case PS_NT_DATA_TYPE_ATTRIBUTE_LIST:
        case PS_NT_GROUPBY_EXPRESSION_LIST:
        case PS_NT_PARAMETER_LIST:
        case PS_NT_ROW_VALUE_LIST:
        case PS_NT_SELECT_LIST:
        case PS_NT_SORT_SPECIFICATION_LIST:
        case PS_NT_TABLE_CONSTRAINT_DEFINITION_LIST:
        case PS_NT_VALUE_LIST:
        case PS_NT_WITH_CLAUSE_LIST:
            break;
        default:
            SETHROW_INVALID_ARG("PSSql92Generator");
    }
    tolva_wstring sql(PS_EMPTY_STR);
    const tolva_size_t count = in_node->GetChildCount();
    for (tolva_size_t i = 0; i < count; ++i)
    {
        // The last entry gets no comma: three entries a, b and c give "a, b, c", and none give the
        // empty string.
        if (i + 1 < count)
        {
            AddWordWithComma(sql, Text(in_node->GetChild(i)));
        }
        else
        {
            AddWord(sql, Text(in_node->GetChild(i)));
        }
    }
    return sql;
}

// Writes the left operand, the operator and the right operand with single blanks between them,
// such as "A" = "B". It adds no parentheses, so an operand that needs them must bring them in its
// own text.
tolva_wstring PSSql92Generator::ProcessBinary(PSParseNode* in_node, const tolva_wstring& in_operator)
{
    if ((nullptr == in_node) || (2 != in_node->GetChildCount()))
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    tolva_wstring sql = Text(in_node->GetChild(0));
    AddWord(sql, PS_SPACE_STR);
    AddWordWithSpace(sql, in_operator);
    AddWord(sql, Text(in_node->GetChild(1)));
    return sql;
}

tolva_wstring PSSql92Generator::ProcessUnary(PSParseNode* in_node, const tolva_wstring& in_operator)
{
    if ((nullptr == in_node) || (1 != in_node->GetChildCount()))
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    tolva_wstring sql(PS_EMPTY_STR);
    // The blank behind the operator matters for signs too: two nested minus operators give "- -
    // 5", where "--" would begin an SQL comment.
    AddWordWithSpace(sql, in_operator);
    AddWord(sql, Text(in_node->GetChild(0)));
    return sql;
}

tolva_wstring PSSql92Generator::GenerateIdentifier(PSIdentifierParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    return DoubleQuoted(in_node->ToString());
}

// Child 0 is the qualifier, either a null node or a pair of catalog and schema; child 1 is the
// name. The node kinds are tested before each static_cast, since the cast itself checks nothing.
tolva_wstring PSSql92Generator::ProcessQualifiedName(PSNonTerminalParseNode* in_node)
{
    if (!IsKind(in_node, PS_NT_TABLE_NAME) && !IsKind(in_node, PS_NT_PROCEDURE_NAME))
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    tolva_wstring sql(PS_EMPTY_STR);
    PSParseNode* qualifier = in_node->GetChild(0);
    if (!IsNullNode(qualifier))
    {
        PSParseNode* catalog = qualifier->GetChild(0);
        if (!IsNullNode(catalog))
        {
            if (PS_DT_IDENTIFIER != catalog->GetDataType())
            {
                SETHROW_INVALID_ARG("PSSql92Generator");
            }
            AddWordWithPeriod(sql, GenerateIdentifier(static_cast<PSIdentifierParseNode*>(catalog)));
        }
        PSParseNode* schema = qualifier->GetChild(1);
        if (IsNullNode(schema))
        {
            // With a catalog but no schema the second period must still be written, or the catalog
            // would read as the schema: C and T give "C".."T". With neither, nothing is put before
            // the name.
            if (!sql.IsEmpty())
            {
                AddWord(sql, PS_PERIOD_STR);
            }
        }
        else
        {
            if (PS_DT_IDENTIFIER != schema->GetDataType())
            {
                SETHROW_INVALID_ARG("PSSql92Generator");
            }
            AddWordWithPeriod(sql, GenerateIdentifier(static_cast<PSIdentifierParseNode*>(schema)));
        }
    }
    PSParseNode* name = in_node->GetChild(1);
    if (PS_DT_IDENTIFIER != name->GetDataType())
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    AddWord(sql, GenerateIdentifier(static_cast<PSIdentifierParseNode*>(name)));
    return sql;
}

tolva_wstring PSSql92Generator::GenerateTableName(PSNonTerminalParseNode* in_node)
{
    // ProcessQualifiedName takes table and procedure names alike, so the exact kind is enforced
    // here.
    return ProcessQualifiedName(Require(in_node, PS_NT_TABLE_NAME, __LINE__));
}

tolva_wstring PSSql92Generator::GenerateProcedureName(PSNonTerminalParseNode* in_node)
{
    return ProcessQualifiedName(Require(in_node, PS_NT_PROCEDURE_NAME, __LINE__));
}

tolva_wstring PSSql92Generator::GenerateColumnReference(PSNonTerminalParseNode* in_node)
{
    Require(in_node, PS_NT_COLUMN_REFERENCE, __LINE__);
    tolva_wstring sql(PS_EMPTY_STR);
    // Children 0 to 2 qualify the column in child 3. Leading null nodes add nothing, while one
    // behind a written part leaves its period: null, S, T and X give "S"."T"."X", but C, null, T
    // and X give "C".."T"."X".
    for (tolva_size_t i = 0; i < 3; ++i)
    {
        PSParseNode* part = in_node->GetChild(i);
        if (IsNullNode(part))
        {
            if ((i > 0) && !sql.IsEmpty())
            {
                AddWord(sql, PS_PERIOD_STR);
            }
            continue;
        }
        if (PS_DT_IDENTIFIER != part->GetDataType())
        {
            SETHROW_INVALID_ARG("PSSql92Generator");
        }
        AddWordWithPeriod(sql, GenerateIdentifier(static_cast<PSIdentifierParseNode*>(part)));
    }
    PSParseNode* column = in_node->GetChild(3);
    // The star comes as a flag, not as an identifier, and is written without quotes, as in "T".*,
    // since a quoted star would be a column of that name.
    if (PS_DT_FLAG == column->GetDataType())
    {
        if (PS_FLAG_STAR != column->GetFlagValue())
        {
            SETHROW_INVALID_ARG("PSSql92Generator");
        }
        AddWord(sql, PS_STAR_STR);
        return sql;
    }
    if (PS_DT_IDENTIFIER != column->GetDataType())
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    AddWord(sql, GenerateIdentifier(static_cast<PSIdentifierParseNode*>(column)));
    return sql;
}

tolva_wstring PSSql92Generator::GenerateDataTypeLiteral(PSLiteralParseNode* in_node)
{
    if ((nullptr == in_node) || (PS_LITERAL_KEYWORD != in_node->GetLiteralType()))
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    // A type keyword is returned as it stands, because quotes would make it a name or a string
    // value.
    return in_node->ToString();
}

tolva_wstring PSSql92Generator::ProcessNonNullList(PSNonTerminalParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSSql92Generator");
    }
    return ProcessList(in_node);
}

// Does not insist on PS_NT_PARAMETER_LIST: whichever list kind ProcessList admits is rendered here
// as well.
tolva_wstring PSSql92Generator::GenerateParameterList(PSNonTerminalParseNode* in_node)
{
    return ProcessNonNullList(in_node);
}
