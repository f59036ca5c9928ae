/*
 * Turns a function call written by name into a value expression and leaves it in m_nodePtr. The
 * visit asks the data engine first, for a scalar function and then, with one argument, for an
 * aggregate; a call that neither claims is built from the engine's own table of names. A call
 * parsed as a custom aggregate can only be an aggregate, so it has no such fallback. For a
 * built-in, the name and the argument count give the id, the arguments are built under that id,
 * and the metadata factory then supplies the types and the checks, whose order depends on whether
 * an argument holds a parameter marker.
 */
#include "VAZAziruz/AEBuilder/Value/AEScalarOrAggrFnBuilder.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Value/AEScalarFnMetadataFactory.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Value/AECastFn.h"
#include "VAZAziruz/AETree/Value/AECustomAggregateFn.h"
#include "VAZAziruz/AETree/Value/AECustomScalarFn.h"
#include "VAZAziruz/AETree/Value/AEScalarFn.h"
#include "VAZAziruz/DSIExt/DSIExtAggregateFunction.h"
#include "VAZAziruz/DSIExt/DSIExtScalarFunction.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSSql92Generator.h"

#include <algorithm>
#include <cstdint>
#include <map>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Passed to SETHROW_INVALID_PT whenever a parse node in this builder has the wrong shape.
const char AE_FN_BUILDER_UNIT[] = "AEBuilder/Value/AEScalarOrAggrFnBuilder";

// The built-in functions by upper-case name. The five names whose form
// depends on the argument count map to their first form.
const std::map<tolva_wstring, SEScalarFnID>& AEBuiltInFunctions()
{
    // Built once, on the first call, with an initialisation the language makes thread-safe, and
    // constant afterwards, so callers may keep references into it. GetScalarFnID looks up an
    // upper-cased name, so a key with a lower-case letter would not be found. Two names may share
    // an id, as CHAR_LENGTH and CHARACTER_LENGTH do, while LCASE and LOWER keep separate ids. A
    // new function with several forms needs its first form here and a row in s_forms.
    static const std::map<tolva_wstring, SEScalarFnID> s_functions = {
        {SE_ASCII_STR, SE_FN_ASCII},
        {SE_CHARFN_STR, SE_FN_CHAR},
        {SE_CONCAT_STR, SE_FN_CONCAT},
        {SE_INSERT_SCALAR_STR, SE_FN_INSERT},
        {SE_LCASE_STR, SE_FN_LCASE},
        {SE_LEFT_STR, SE_FN_LEFT},
        {SE_LENGTH_STR, SE_FN_LENGTH},
        {SE_LOCATE_STR, SE_FN_LOCATE2},
        {SE_LTRIM_STR, SE_FN_LTRIM},
        {SE_REPEAT_STR, SE_FN_REPEAT},
        {SE_REPLACE_STR, SE_FN_REPLACE},
        {SE_RIGHT_STR, SE_FN_RIGHT},
        {SE_RTRIM_STR, SE_FN_RTRIM},
        {SE_SOUNDEX_STR, SE_FN_SOUNDEX},
        {SE_SPACE_STR, SE_FN_SPACE},
        {SE_SUBSTRING_STR, SE_FN_SUBSTRING3},
        {SE_UCASE_STR, SE_FN_UCASE},
        {SE_CURDATE_STR, SE_FN_CURDATE},
        {SE_CURTIME_STR, SE_FN_CURTIME},
        {SE_CURRENT_DATE_STR, SE_FN_CURRENT_DATE},
        {SE_CURRENT_TIME_STR, SE_FN_CURRENT_TIME},
        {SE_CURRENT_TIMESTAMP_STR, SE_FN_CURRENT_TIMESTAMP},
        {SE_DAYNAME_STR, SE_FN_DAYNAME},
        {SE_DAYOFMONTH_STR, SE_FN_DAYOFMONTH},
        {SE_DAYOFWEEK_STR, SE_FN_DAYOFWEEK},
        {SE_DAYOFYEAR_STR, SE_FN_DAYOFYEAR},
        {SE_EXTRACT_STR, SE_FN_EXTRACT},
        {SE_HOUR_STR, SE_FN_HOUR},
        {SE_MINUTE_STR, SE_FN_MINUTE},
        {SE_MONTH_STR, SE_FN_MONTH},
        {SE_MONTHNAME_STR, SE_FN_MONTHNAME},
        {SE_NOW_STR, SE_FN_NOW},
        {SE_QUARTER_STR, SE_FN_QUARTER},
        {SE_SECOND_STR, SE_FN_SECOND},
        {SE_TIMESTAMPADD_STR, SE_FN_TIMESTAMPADD},
        {SE_TIMESTAMPDIFF_STR, SE_FN_TIMESTAMPDIFF},
        {SE_WEEK_STR, SE_FN_WEEK},
        {SE_WEEK_ISO_STR, SE_FN_WEEK_ISO},
        {SE_YEAR_STR, SE_FN_YEAR},
        {SE_ABS_STR, SE_FN_ABS},
        {SE_ACOS_STR, SE_FN_ACOS},
        {SE_ASIN_STR, SE_FN_ASIN},
        {SE_ATAN_STR, SE_FN_ATAN},
        {SE_ATAN2_STR, SE_FN_ATAN2},
        {SE_CEILING_STR, SE_FN_CEILING},
        {SE_COS_STR, SE_FN_COS},
        {SE_COT_STR, SE_FN_COT},
        {SE_DEGREES_STR, SE_FN_DEGREES},
        {SE_EXP_STR, SE_FN_EXP},
        {SE_FLOOR_STR, SE_FN_FLOOR},
        {SE_LOG_STR, SE_FN_LOG},
        {SE_LOG10_STR, SE_FN_LOG10},
        {SE_MOD_STR, SE_FN_MOD},
        {SE_PI_STR, SE_FN_PI},
        {SE_POWER_STR, SE_FN_POWER},
        {SE_RADIANS_STR, SE_FN_RADIANS},
        {SE_RAND_STR, SE_FN_RAND0},
        {SE_ROUND_STR, SE_FN_ROUND},
        {SE_SIGN_STR, SE_FN_SIGN},
        {SE_SIN_STR, SE_FN_SIN},
        {SE_SQRT_STR, SE_FN_SQRT},
        {SE_TAN_STR, SE_FN_TAN},
        {SE_TRUNCATE_STR, SE_FN_TRUNCATE},
        {SE_DATABASE_STR, SE_FN_DATABASE},
        {SE_IFNULL_STR, SE_FN_IFNULL},
        {SE_NULL_STR, SE_FN_NULL},
        {SE_USER_STR, SE_FN_USER},
        {SE_CONVERT_STR, SE_FN_CONVERT},
        {SE_CAST_STR, SE_FN_CAST},
        {SE_LOWER_STR, SE_FN_LOWER},
        {SE_UPPER_STR, SE_FN_UPPER},
        {SE_CHAR_LENGTH_STR, SE_FN_CHAR_LENGTH},
        {SE_CHARACTER_LENGTH_STR, SE_FN_CHAR_LENGTH},
        {SE_OCTET_LENGTH_STR, SE_FN_OCTET_LENGTH},
        {SE_DIFFERENCE_STR, SE_FN_DIFFERENCE},
    };
    return s_functions;
}

// The form of a count-dependent function that in_count selects.
SEScalarFnID AEFormByCount(SEScalarFnID in_first, size_t in_count)
{
    // One row per count-dependent function. m_count and m_id run in parallel: a call with
    // m_count[i] arguments takes the form m_id[i].
    struct Forms
    {
        // The id stored in AEBuiltInFunctions, and the key by which a row is found; it must match
        // the map entry or the count is not looked at.
        SEScalarFnID m_first;
        size_t m_count[2];
        SEScalarFnID m_id[2];
        // The name for the error text, as the constant spells it and not as the statement wrote
        // it.
        const tolva_wstring* m_name;
    };
    static const Forms s_forms[] = {
        {SE_FN_LOCATE2, {2, 3}, {SE_FN_LOCATE2, SE_FN_LOCATE3}, &SE_LOCATE_STR},
        {SE_FN_SUBSTRING3, {3, 2}, {SE_FN_SUBSTRING3, SE_FN_SUBSTRING2}, &SE_SUBSTRING_STR},
        {SE_FN_CURRENT_TIME, {0, 1}, {SE_FN_CURRENT_TIME, SE_FN_CURRENT_TIME1}, &SE_CURRENT_TIME_STR},
        {SE_FN_CURRENT_TIMESTAMP, {0, 1}, {SE_FN_CURRENT_TIMESTAMP, SE_FN_CURRENT_TIMESTAMP1},
         &SE_CURRENT_TIMESTAMP_STR},
        {SE_FN_RAND0, {0, 1}, {SE_FN_RAND0, SE_FN_RAND1}, &SE_RAND_STR},
    };
    // LOCATE with 3 arguments arrives as SE_FN_LOCATE2, matches the first row, fails on count 2
    // and returns SE_FN_LOCATE3 at i = 1. RAND with 2 arguments finds its row but neither 0 nor 1,
    // and so reaches the throw.
    for (const Forms& forms : s_forms)
    {
        if (forms.m_first != in_first)
        {
            continue;
        }
        for (size_t i = 0; i < 2; ++i)
        {
            if (forms.m_count[i] == in_count)
            {
                return forms.m_id[i];
            }
        }
        // Reached once the row of the function is found and neither count fits, so the search does
        // not go on to the other rows.
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SCALAR_FN_ARG_COUNT),
                                        std::vector<tolva_wstring>(1, *forms.m_name)));
    }
    // A function without a row keeps its id whatever the count: ABS with 5 arguments is still
    // SE_FN_ABS here, and its count is left to the later metadata checks.
    return in_first;
}

// A size of CAST or CONVERT must be written as an unsigned integer.
void CheckNodeContainsPositiveInteger(PSParseNode* in_node, SEScalarFnID in_id)
{
    // Returns silently for an acceptable size and throws otherwise. The id serves just to name
    // CAST or CONVERT in the error.
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT((SE_FN_CAST == in_id) || (SE_FN_CONVERT == in_id));
    // The test looks at the kind of the literal and at its text for a minus sign, not at its
    // value, so a literal 0 passes as well. Find gives a negative result when the text is absent.
    if ((PS_DT_LITERAL == in_node->GetDataType()) && (PS_LITERAL_USINT == in_node->GetLiteralType()) &&
        (in_node->ToString().Find(tolva_wstring(L"-")) < 0))
    {
        return;
    }
    // A size that is no literal at all (a signed number, a word) is the
    // same mistake of the statement, shown as it was written.
    std::vector<tolva_wstring> parameters;
    // A parent node, such as a signed number, has its text spread over its children, so the SQL
    // generator has to put it together again; a leaf can give its text directly.
    if (PS_DT_PARENT == in_node->GetDataType())
    {
        PSSql92Generator generator(false, false);
        parameters.push_back(generator.GenerateSqlFragment(in_node));
    }
    else
    {
        parameters.push_back(in_node->ToString());
    }
    // The order of the parameters matters to the message: first the offending text, then the
    // function name.
    parameters.push_back((SE_FN_CAST == in_id) ? SE_CAST_STR : SE_CONVERT_STR);
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_TYPE_PARAM_FOR_CAST_OR_CONVERT), parameters));
}

// The data type is tested first, so the literal type is asked of a literal only.
bool AEIsFormatLiteral(const PSParseNode* in_node)
{
    return (PS_DT_LITERAL == in_node->GetDataType()) && (PS_LITERAL_FORMAT == in_node->GetLiteralType());
}

// Deletes the expected argument types left over by a failed typing.
struct AEArgumentTypesGuard
{
    // Deletes whatever the vector still holds when the guard goes out of scope, on a normal return
    // as well as on a throw. A node that takes the types over must therefore take them out of the
    // vector, or they would be deleted twice.
    ~AEArgumentTypesGuard()
    {
        for (SqlTypeMetadata* type : m_types)
        {
            delete type;
        }
    }
    std::vector<SqlTypeMetadata*> m_types;
};

} // namespace

AEScalarOrAggrFnBuilder::AEScalarOrAggrFnBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT<AEValueExpr, SharedPtr<AEValueExpr> >(in_queryScope)
{
}

// Works on an upper-cased copy, so the caller's spelling stays as it was for the node and for
// error texts.
SEScalarFnID AEScalarOrAggrFnBuilder::GetScalarFnID(const tolva_wstring& in_name, size_t in_argCount)
{
    if (in_name.IsEmpty())
    {
        return SE_FN_NONE;
    }
    tolva_wstring upper(in_name);
    upper.ToUpper();
    const std::map<tolva_wstring, SEScalarFnID>& functions = AEBuiltInFunctions();
    const std::map<tolva_wstring, SEScalarFnID>::const_iterator found = functions.find(upper);
    if (functions.end() == found)
    {
        return SE_FN_NONE;
    }
    // The map gives the first form and the count may replace it: "rand" with 1 argument goes from
    // SE_FN_RAND0 to SE_FN_RAND1. This call may throw, so a known name does not guarantee a
    // returned id.
    return AEFormByCount(found->second, in_argCount);
}

// Decides which of the three Build methods makes the node. The order of the lookups is the order
// of precedence: a function of the data store hides a built-in of the same name, and a scalar
// function hides an aggregate.
void AEScalarOrAggrFnBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_NT_SCALAR_OR_AGGR_FN == in_node->GetNonTerminalType());
    if (!HasPresentChildren(in_node, 1))
    {
        SETHROW_INVALID_PT(AE_FN_BUILDER_UNIT);
    }
    DSIExtSqlDataEngine* dataEngine = GetQueryScope()->GetDataEngine();
    PSParseNode* function = GetChildOf(in_node, 0);
    // This form carries a set quantifier: its children are the name, the quantifier and the
    // argument list, against name and list in the plain form below.
    if ((PS_DT_PARENT == function->GetDataType()) && (PS_NT_CUSTOM_AGGR == function->GetNonTerminalType()))
    {
        if (3 != function->GetChildCount())
        {
            SETHROW_INVALID_PT(AE_FN_BUILDER_UNIT);
        }
        const tolva_wstring name = GetChildOf(function, 0)->ToString();
        const SESetQuantifier quantifier = AEUtils::GetSetQuantifier(function, 1);
        PSParseNode* arguments = GetChildOf(function, 2);
        // An aggregate takes exactly one argument, so an absent list and a list of two are both
        // malformed trees here.
        if (IsNull(arguments) || (1 != arguments->GetChildCount()))
        {
            SETHROW_INVALID_PT(AE_FN_BUILDER_UNIT);
        }
        SharedPtr<DSIExtAggregateFunction> aggregate(dataEngine->OpenAggregateFunction(name, quantifier, 1));
        // The syntax has already settled that this is an aggregate, so an unknown name is an error
        // of the statement and no scalar function is tried.
        if (aggregate.IsNull())
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SET_FN), std::vector<tolva_wstring>(1, name)));
        }
        BuildCustomAggregateFn(aggregate, arguments);
        return;
    }
    if (2 != function->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_FN_BUILDER_UNIT);
    }
    const tolva_wstring name = GetChildOf(function, 0)->ToString();
    PSParseNode* arguments = GetChildOf(function, 1);
    // A call without arguments has a placeholder instead of a list. It counts as 0, and the
    // placeholder itself is passed on, since BuildArguments recognises it.
    const size_t count = IsNull(arguments) ? 0 : arguments->GetChildCount();
    // The count is part of the lookup, so the store may supply a name for some counts and leave
    // the others to the built-ins.
    SharedPtr<DSIExtScalarFunction> scalar(dataEngine->OpenScalarFunction(name, count));
    if (!scalar.IsNull())
    {
        BuildCustomScalarFn(scalar, arguments);
        return;
    }
    // An aggregate written like an ordinary call has no quantifier in the tree, so it is opened
    // with SE_SQ_ALL. With any other count the aggregate lookup is skipped.
    if (1 == count)
    {
        SharedPtr<DSIExtAggregateFunction> aggregate(dataEngine->OpenAggregateFunction(name, SE_SQ_ALL, 1));
        if (!aggregate.IsNull())
        {
            BuildCustomAggregateFn(aggregate, arguments);
            return;
        }
    }
    // Takes the whole call node and not the function child, because BuildScalarFn descends to the
    // name and the list itself.
    BuildScalarFn(in_node);
}

// Builds a call of a built-in in a fixed order: id, FORMAT, arguments, types, node. It relies on
// the visit for the check that the function node has its two children. An unknown name is not
// turned down at this point but goes to the metadata factory as SE_FN_NONE.
void AEScalarOrAggrFnBuilder::BuildScalarFn(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_NT_SCALAR_OR_AGGR_FN == in_node->GetNonTerminalType());
    if (!HasPresentChildren(in_node, 1))
    {
        SETHROW_INVALID_PT(AE_FN_BUILDER_UNIT);
    }
    PSParseNode* function = GetChildOf(in_node, 0);
    const tolva_wstring name = GetChildOf(function, 0)->ToString();
    PSParseNode* arguments = GetChildOf(function, 1);
    size_t count = IsNull(arguments) ? 0 : arguments->GetChildCount();
    // The count still includes a FORMAT here. That does not disturb the id, because CAST has no
    // count-dependent forms.
    const SEScalarFnID id = GetScalarFnID(name, count);

    // The FORMAT of a CAST is no argument. The parse tree keeps it: the
    // same expression may be built again (a GROUP BY ordinal).
    tolva_wstring format;
    // The FORMAT is the last child if there is one. For a CAST with value, type and FORMAT, count
    // falls from 3 to 2 and BuildArguments stops before the literal, which stays in the tree. The
    // 0 < count test keeps count - 1 from wrapping round when there is no list.
    if ((SE_FN_CAST == id) && (0 < count) && AEIsFormatLiteral(GetChildOf(arguments, count - 1)))
    {
        format = AEUtils::StripCharFromEnds(GetChildOf(arguments, count - 1)->ToString(), tolva_wstring(L"'"));
        --count;
    }
    AutoPtr<AEValueList> built(BuildArguments(arguments, id, count));

    DSIExtDataEngineContext* context = GetQueryScope()->GetContext();
    // A plain pointer taken before built is moved into the node, because the late check below
    // still needs the list and built no longer holds it by then.
    AEValueList* argumentList = built.Get();
    // The checks refuse an argument of the wrong type before the typing
    // reads it (a number has no timestamp precision, a GUID literal is no
    // timestamp text). A marker takes its type from the finished call, so
    // a call with one is checked once it is made.
    const bool checkFirst = (nullptr == argumentList) || !argumentList->HasDynamicParameterExpr();
    if (checkFirst)
    {
        AEScalarFnMetadataFactory::ValidateMetadata(context, name, id, argumentList);
    }
    AutoPtr<SqlTypeMetadata> resultType;
    AutoPtr<DSIColumnMetadata> columnMetadata;
    // Declared before the typing, so the expected types are released if the typing or the making
    // of the node throws.
    AEArgumentTypesGuard expected;
    AEScalarFnMetadataFactory::MakeNewMetadata(context, name, id, built.Get(), resultType, columnMetadata,
                                               expected.m_types);
    // CAST has a node class of its own because it must carry the format, which is empty when none
    // was written.
    if (SE_FN_CAST == id)
    {
        m_nodePtr = SharedPtr<AEValueExpr>(
            new AECastFn(name, id, std::move(resultType), std::move(columnMetadata), std::move(built), expected.m_types,
                         format));
    }
    else
    {
        m_nodePtr = SharedPtr<AEValueExpr>(new AEScalarFn(name, id, std::move(resultType), std::move(columnMetadata),
                                                          std::move(built), expected.m_types));
    }
    // Runs for a call with a marker. The list now belongs to the node in m_nodePtr, which must not
    // be replaced before this check is done.
    if (!checkFirst)
    {
        AEScalarFnMetadataFactory::ValidateMetadata(context, name, id, argumentList);
    }
}

// An absent list gives a null pointer, the sign of a call without arguments, while a list that is
// present must yield at least one argument.
AutoPtr<AEValueList> AEScalarOrAggrFnBuilder::BuildArguments(PSParseNode* in_argsList, SEScalarFnID in_id,
                                                             size_t in_count)
{
    TOLVA_ASSERT(in_argsList);
    if (IsNull(in_argsList))
    {
        return AutoPtr<AEValueList>();
    }
    // Clamps the wanted count to the children there are, which is what lets a caller pass SIZE_MAX
    // for all of them.
    const size_t count = std::min(in_count, in_argsList->GetChildCount());
    // Also met by a CAST whose list holds nothing but a FORMAT, since the count has then dropped
    // to 0.
    if (0 == count)
    {
        SETHROW_INVALID_PT(AE_FN_BUILDER_UNIT);
    }
    const bool isConversion = (SE_FN_CAST == in_id) || (SE_FN_CONVERT == in_id);
    if (isConversion)
    {
        // Child 0 is the value and child 1 the type name, so the sizes start at 2. They are
        // checked before any argument is built, since building a parameter marker registers it
        // with the context and a bad size should fail before that.
        for (size_t i = 2; i < count; ++i)
        {
            PSParseNode* size = in_argsList->GetChild(i);
            if (nullptr == size)
            {
                SETHROW_INVALID_ARG("AEBuilder/AEBuilderBaseT");
            }
            CheckNodeContainsPositiveInteger(size, in_id);
        }
    }
    AutoPtr<AEValueList> list(new AEValueList());
    AEValueExprBuilder builder(GetQueryScope());
    for (size_t i = 0; i < count; ++i)
    {
        PSParseNode* argument = in_argsList->GetChild(i);
        if (isConversion && (1 == i) && (nullptr != argument))
        {
            // The target type is a name, never a column.
            const PSDataType kind = argument->GetDataType();
            // A bare word parses as a column reference of catalog, schema, table and column, so
            // child 3 is the type name. In a cast to INTEGER that identifier reaches
            // AEValueExprBuilder::BuildIdentifier and becomes the character literal INTEGER.
            // Without this step the word would be looked up as a column.
            if ((PS_DT_PARENT == kind) && (PS_NT_COLUMN_REFERENCE == argument->GetNonTerminalType()))
            {
                argument = GetChildOf(argument, 3);
            }
            else if ((PS_DT_LITERAL != kind) && (PS_DT_IDENTIFIER != kind))
            {
                TOLVA_THROW(SESqlErrorException(SESqlError((SE_FN_CAST == in_id) ? SE_ERR_INVALID_SECOND_ARG_FOR_CAST
                                                                                : SE_ERR_INVALID_SECOND_ARG_FOR_CONVERT)));
            }
        }
        list->AddNode(builder.Build(argument));
    }
    return list;
}

// SE_FN_NONE switches off the CAST and CONVERT rules, so a store's function reads each argument as
// an ordinary expression, and SIZE_MAX takes them all.
void AEScalarOrAggrFnBuilder::BuildCustomScalarFn(SharedPtr<DSIExtScalarFunction> in_fn, PSParseNode* in_argsList)
{
    TOLVA_ASSERT(!in_fn.IsNull());
    TOLVA_ASSERT(in_argsList);
    AutoPtr<AEValueList> arguments(BuildArguments(in_argsList, SE_FN_NONE, SIZE_MAX));
    std::vector<SqlTypeMetadata*> types;
    for (size_t i = 0; !arguments.IsNull() && (i < arguments->GetChildCount()); ++i)
    {
        // The pointers are borrowed from the argument nodes, so they must not be deleted here,
        // unlike the expected types in BuildScalarFn.
        types.push_back(arguments->GetNode(i)->GetMetadata());
    }
    // Done while arguments still holds the list, before it is moved into the node. For a call
    // without arguments the vector is empty.
    in_fn->RetypeForArguments(types, true);
    m_nodePtr = SharedPtr<AEValueExpr>(new AECustomScalarFn(in_fn, std::move(arguments)));
}

// Follows the same checks as AEValueExprBuilder::BuildAggrFunction, so an aggregate of the store
// obeys the rules of SUM or MAX. A change to one should be weighed for the other.
void AEScalarOrAggrFnBuilder::BuildCustomAggregateFn(SharedPtr<DSIExtAggregateFunction> in_fn,
                                                     PSParseNode* in_argsList)
{
    TOLVA_ASSERT(!in_fn.IsNull());
    TOLVA_ASSERT(in_argsList);
    if (1 != in_argsList->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_FN_BUILDER_UNIT);
    }
    AEValueExprBuilder builder(GetQueryScope());
    SharedPtr<AEValueExpr> operand(builder.Build(in_argsList->GetChild(0)));
    // The search covers set functions and subqueries alike, and both are reported as a nested
    // aggregate.
    if (AESemantics::FindSetFnsAndSubQueries(operand.Get()))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NESTED_AGGR_FN_NOT_ALLOWED)));
    }
    // Needs the scope as well as the operand, because whether a column may be aggregated here
    // depends on the query it belongs to.
    AESemantics::CheckAggrFnColRefs(operand.Get(), GetQueryScope().Get());
    in_fn->RetypeForArguments(std::vector<SqlTypeMetadata*>(1, operand->GetMetadata()), true);
    m_nodePtr = SharedPtr<AEValueExpr>(new AECustomAggregateFn(in_fn, operand));
}
