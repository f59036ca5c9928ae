// The inference of a dynamic parameter's type from where the marker stands.
#include "VAZAziruz/AETree/Value/AEParameterTyping.h"

#include "DSI/IColumn.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AEQueryOperation.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AEProcedure.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Relational/AETop.h"
#include "VAZAziruz/AETree/Statement/AEInsert.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AECustomScalarFn.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/Value/AEScalarFn.h"
#include "VAZAziruz/AETree/Value/AESimpleCase.h"
#include "VAZAziruz/DSIExt/DSIExtParameterMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Infers a marker's type by looking outward from its place in the tree. InferType first tries the
// places that dictate a type: function and procedure arguments, INSERT values and TOP. The rest
// goes to TypeFromSiblings, where GetSiblingMetadata and its helpers call one another until a
// neighbour answers, with INTEGER when the search returns null. The node the search came from is
// passed along so that the next step can tell it from the others. The search hands round pointers
// it does not give away, and InferType returns a new type made from them.
const char AE_PARAMETER_TYPING_UNIT[] = "AETree/Value/AEParameter";

// The length given to a CASE result that nothing types.
const tolva_unsigned_native AE_UNTYPED_CASE_RESULT_LENGTH = 255;

// The caller passes its own line, so that the error's position names the check that failed and not
// this helper.
[[noreturn]] void AEThrowTypingLogicError(int in_line)
{
    TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_PARAMETER_TYPING_UNIT, in_line)));
}

// A marker, or a negated marker; null is neither.
bool AEIsMarker(const AENode* in_node)
{
    return (nullptr != in_node) && AEUtils::IsDynamicParameter(in_node);
}

// A value that tells no type of its own: a marker, or a WHEN clause whose
// result is a marker (asking it would ask the marker).
bool AETellsNoType(const AENode* in_node)
{
    const AENodeType kind = in_node->GetNodeType();
    // Child 1 is the result in both kinds of WHEN clause; a clause without a result counts as
    // telling nothing.
    if ((AE_NT_VX_SEARCHEDWHENCLAUSE == kind) || (AE_NT_VX_SIMPLEWHENCLAUSE == kind))
    {
        const AENode* result = in_node->GetChild(1);
        return (nullptr == result) || AEIsMarker(result);
    }
    return AEIsMarker(in_node);
}

AutoPtr<SqlTypeMetadata> AENewType(tolva_int16 in_sqlType, bool in_isUnsigned)
{
    return AutoPtr<SqlTypeMetadata>(SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
        in_sqlType, in_isUnsigned, TDW_BUFFER_OWNED));
}

// A new type of the model's type and sign with its precision, scale,
// length and octet length.
AutoPtr<SqlTypeMetadata> AECopyType(const SqlTypeMetadata& in_model)
{
    // The lengths are taken exactly as the function or procedure expects them, without the
    // widening of MakeWidenedType. Being a copy, the marker's type does not depend on the model
    // staying alive.
    AutoPtr<SqlTypeMetadata> type = AENewType(in_model.GetSqlType(), in_model.IsUnsigned());
    type->SetPrecision(in_model.GetPrecision());
    type->SetScale(in_model.GetScale());
    type->SetLengthOrIntervalPrecision(in_model.GetLengthOrIntervalPrecision());
    type->SetOctetLength(in_model.GetOctetLength());
    return type;
}

// The position of in_child among in_parent's children, by identity; false
// when it is none of them.
bool AEPositionOf(const AENode& in_parent, const AENode* in_child, size_t& out_position)
{
    // Pointers are compared because IsEqual matches markers by index and direction, which does not
    // tell where a node stands. out_position is left alone when the child is not found.
    for (size_t i = 0; i < in_parent.GetChildCount(); ++i)
    {
        if (in_parent.GetChild(i) == in_child)
        {
            out_position = i;
            return true;
        }
    }
    return false;
}

// A built-in or a data store's scalar function.
template <typename FunctionT>
AutoPtr<SqlTypeMetadata> AEExpectedArgumentType(const FunctionT& in_function, const AEParameter& in_parameter)
{
    const AEValueList* arguments = in_function.GetArguments();
    const std::vector<SqlTypeMetadata*>& expected = in_function.GetExpectedArgMetadata();
    for (size_t i = 0; (nullptr != arguments) && (i < arguments->GetChildCount()); ++i)
    {
        // The marker compares: another node's equality may hold rules of
        // its own that a marker cannot meet.
        if (in_parameter.IsEquivalent(arguments->GetChild(i)))
        {
            // An argument without an expected type leaves the loop and ends in the same logic
            // error as a marker that is not in the list.
            if ((i >= expected.size()) || (nullptr == expected[i]))
            {
                break;
            }
            return AECopyType(*expected[i]);
        }
    }
    AEThrowTypingLogicError(__LINE__);
}

// What a procedure argument binds: its type, direction, default flag and name.
struct AEProcedureBinding
{
    AutoPtr<SqlTypeMetadata> m_type;
    DSIParameterType m_direction = DSI_PARAM_INPUT;
    bool m_hasDefaultValue = false;
    bool m_isNamed = false;
    tolva_wstring m_name;
};

AEProcedureBinding AEBindProcedureArgument(const AEProcedure& in_procedure, const AEParameter& in_parameter)
{
    AEProcedureBinding binding;
    size_t position = 0;
    const AENode* arguments = in_procedure.GetArguments();
    if ((nullptr == arguments) || !AEPositionOf(*arguments, &in_parameter, position))
    {
        AEThrowTypingLogicError(__LINE__);
    }
    // A return-value marker of the call against a procedure that
    // returns nothing is an INTEGER output; otherwise the call's
    // markers are shifted by the return values the two count.
    const bool callReturns = in_procedure.HasReturnValue();
    DSIExtProcedure* procedure = in_procedure.GetProcedure();
    const bool procedureReturns = procedure->HasReturnValue();
    if (callReturns && !procedureReturns && (0 == position))
    {
        binding.m_type = AENewType(SQL_INTEGER, false);
        binding.m_direction = DSI_PARAM_OUTPUT;
        return binding;
    }
    // With "? = call p(?, ?)" and a procedure that returns nothing, positions 1 and 2 bind entries
    // 0 and 1. With "call p(?, ?)" and a procedure that returns a value, positions 0 and 1 bind
    // entries 1 and 2. When both or neither count a return value, the position stands.
    size_t bound = position;
    if (callReturns && !procedureReturns)
    {
        // This cannot wrap below zero: position 0 of such a call returned above.
        bound = position - 1;
    }
    else if (!callReturns && procedureReturns)
    {
        bound = position + 1;
    }
    const std::vector<SqlTypeMetadata*>& expected = in_procedure.GetExpectedArgMetadata();
    if ((bound >= expected.size()) || (nullptr == expected[bound]))
    {
        AEThrowTypingLogicError(__LINE__);
    }
    binding.m_type = AECopyType(*expected[bound]);
    // The description of the parameter of that number.
    const DSIExtParameterMetadata* described = nullptr;
    // The description is searched by its number, not taken by index, and neither the list nor an
    // entry need be there. Without a match the binding stays an input with no default and no name.
    std::vector<DSIExtParameterMetadata*>* parameters = procedure->GetParameters();
    for (size_t i = 0; (nullptr != parameters) && (i < parameters->size()); ++i)
    {
        if ((nullptr != (*parameters)[i]) && (bound == (*parameters)[i]->GetParameterNumber()))
        {
            described = (*parameters)[i];
            break;
        }
    }
    if (nullptr != described)
    {
        binding.m_hasDefaultValue = described->HasDefaultValue();
        binding.m_direction = described->GetParameterType();
        if (!described->IsUnnamed())
        {
            binding.m_isNamed = true;
            binding.m_name = described->GetName();
        }
    }
    return binding;
}

// What the target column of an INSERT value gives it: a type to widen, the
// start length and octet length, and the nullability.
struct AEInsertTarget
{
    SqlTypeMetadata* m_type = nullptr;
    tolva_unsigned_native m_length = 0;
    DSINullable m_nullable = DSI_NULLABLE;
};

AEInsertTarget AEInsertTargetOf(AEInsert& in_insert, size_t in_position)
{
    AEInsertTarget target;
    AEValueList* listed = in_insert.GetInsertColumns();
    // Listed columns decide the order when there are any; otherwise the position counts along the
    // target table's own columns. In INSERT INTO t (b, a) VALUES (?, ?) position 0 is b, and
    // without the list it is the first column of t.
    if ((nullptr != listed) && (0 < listed->GetChildCount()))
    {
        // A position past the list, or an entry that is no column,
        // refuses in the list or the cast.
        const AEValueExpr& column = *listed->GetChild(in_position)->GetAsValueExpr()->GetAsColumn();
        target.m_type = column.GetMetadata();
        target.m_length = column.GetColumnSize();
        target.m_nullable = column.IsNullable();
        return target;
    }
    IColumn* column = in_insert.GetLeftOperand()->GetColumn(static_cast<tolva_uint16>(in_position));
    TOLVA_ASSERT_AS(column, "col");
    target.m_type = column->GetMetadata();
    target.m_length = column->GetColumnMetadata().m_charOrBinarySize;
    target.m_nullable = column->IsNullable();
    return target;
}

} // namespace

AutoPtr<SqlTypeMetadata> AEParameterTyping::InferType()
{
    AENode* parent = m_parameter.GetParent();
    if (nullptr == parent)
    {
        // A marker outside any tree has nothing to take a type from.
        return AENewType(SQL_INTEGER, false);
    }
    // A value list does not say what its values are for, so its owner picks the rule. Owners not
    // handled here, such as an IN predicate, fall through to the sibling search.
    if ((AE_NT_VALUELIST == parent->GetNodeType()) && (nullptr != parent->GetParent()))
    {
        AENode& owner = *parent->GetParent();
        switch (owner.GetNodeType())
        {
        case AE_NT_VX_SCALAR_FN:
        case AE_NT_VX_CAST_FN:
        case AE_NT_VX_CUSTOM_SCALAR_FN: return TypeFromFunction(owner);
        case AE_NT_RX_PROCEDURE: return TypeFromProcedure(owner);
        case AE_NT_RX_TABLECONSTRUCTOR:
        case AE_NT_RX_INSERTIONTABLE:
            // The column rule holds when the row's table stands directly under an INSERT; a table
            // constructor elsewhere has no target columns, and its markers look at their siblings.
            if ((nullptr != owner.GetParent()) && (AE_NT_STMT_INSERT == owner.GetParent()->GetNodeType()))
            {
                return TypeFromInsert(*parent, *owner.GetParent());
            }
            break;
        default: break;
        }
    }
    if (AE_NT_RX_TOP == parent->GetNodeType())
    {
        // A percentage may have a fraction, as in TOP 12.5 PERCENT, so it is a DOUBLE; a row count
        // is a BIGINT. Both are requested as unsigned.
        return AENewType(parent->GetAsRelationalExpr()->GetAsTop()->IsPercent() ? SQL_DOUBLE : SQL_BIGINT, true);
    }
    return TypeFromSiblings();
}

AutoPtr<SqlTypeMetadata> AEParameterTyping::TypeFromFunction(AENode& in_function)
{
    AEValueExpr& function = *in_function.GetAsValueExpr();
    // Built-in functions and CAST share one node class and a data store's function has another;
    // the template needs just the two accessors they have in common.
    if (AE_NT_VX_CUSTOM_SCALAR_FN == in_function.GetNodeType())
    {
        return AEExpectedArgumentType(*function.GetAsCustomScalarFn(), m_parameter);
    }
    return AEExpectedArgumentType(*function.GetAsScalarFn(), m_parameter);
}

AutoPtr<SqlTypeMetadata> AEParameterTyping::TypeFromProcedure(AENode& in_procedure)
{
    AEProcedureBinding binding = AEBindProcedureArgument(*in_procedure.GetAsRelationalExpr()->GetAsProcedure(),
                                                         m_parameter);
    // The direction and default flag are found together with the type, so the marker reports a
    // plain input until its type has been asked for. An unnamed parameter leaves the marker's name
    // as it was.
    m_parameter.m_parameterType = binding.m_direction;
    m_parameter.m_hasDefaultValue = binding.m_hasDefaultValue;
    if (binding.m_isNamed)
    {
        m_parameter.m_colMetadata->m_name = binding.m_name;
        m_parameter.m_colMetadata->m_unnamed = false;
    }
    // A member of a local variable is not moved by a return on its own, so the move is spelled out
    // to pass on ownership.
    return std::move(binding.m_type);
}

AutoPtr<SqlTypeMetadata> AEParameterTyping::TypeFromInsert(AENode& in_values, AENode& in_insert)
{
    size_t position = 0;
    TOLVA_ASSERT_AS(AEPositionOf(in_values, &m_parameter, position), "col");
    const AEInsertTarget target = AEInsertTargetOf(*in_insert.GetAsStatement()->GetAsInsert(), position);
    TOLVA_ASSERT_AS(target.m_type, "col");
    // As with procedures, the column's nullability reaches the marker as a side effect of typing
    // it; before that it counts as nullable.
    m_parameter.m_nullable = target.m_nullable;
    // An interval's length is its leading precision, not its column size.
    const tolva_unsigned_native length =
        target.m_type->IsIntervalType() ? target.m_type->GetLengthOrIntervalPrecision() : target.m_length;
    // The octet length starts as the column size, and MakeWidenedType replaces it for wide
    // characters: a WCHAR column of size 50, not widened, gets 100 bytes with 2-byte code units.
    return m_parameter.MakeWidenedType(*target.m_type, length, static_cast<tolva_signed_native>(target.m_length));
}

AutoPtr<SqlTypeMetadata> AEParameterTyping::TypeFromSiblings()
{
    // The model still belongs to another node or to m_fallback, so a new type is built from it.
    // Its lengths are widened where the settings allow, because a value compared with a CHAR(10)
    // column may itself be longer than 10.
    const SqlTypeMetadata* model = GetSiblingMetadata(m_parameter.GetParent(), &m_parameter);
    if (nullptr == model)
    {
        return AENewType(SQL_INTEGER, false);
    }
    return m_parameter.MakeWidenedType(*model, model->GetLengthOrIntervalPrecision(), model->GetOctetLength());
}

// Answers the type that in_currentNode offers to in_previousNode, the neighbour the search came
// from, which may be a child or the parent. Null means that nothing here tells a type and makes
// TypeFromSiblings choose INTEGER; a node kind without a case refuses the tree as invalid.
SqlTypeMetadata* AEParameterTyping::GetSiblingMetadata(AENode* in_currentNode, AENode* in_previousNode)
{
    TOLVA_ASSERT(NULL != in_currentNode);
    TOLVA_ASSERT(NULL != in_previousNode);
    AENode& current = *in_currentNode;
    switch (current.GetNodeType())
    {
    case AE_NT_VALUELIST: return SiblingInValueList(current, in_previousNode);
    case AE_NT_BX_COMPARISON:
    case AE_NT_BX_INPREDICATE:
    case AE_NT_BX_LIKEPREDICATE:
    case AE_NT_VX_ADD:
    case AE_NT_VX_DIVIDE:
    case AE_NT_VX_MULTIPLY:
    case AE_NT_VX_SUBTRACT: return SiblingOfOperator(current, in_previousNode);
    // The search ends at these nodes and does not climb past them, so a marker directly below one
    // gets INTEGER unless InferType has already typed it, as it does for TOP.
    case AE_NT_RX_SUBQUERY:
    case AE_NT_RX_TOP:
    case AE_NT_VX_AGGR_FN:
    case AE_NT_VX_CUSTOM_AGGR_FN:
    case AE_NT_TOPNSORT: return nullptr;
    // These nodes have no second operand to ask, so the search climbs and they become the node to
    // skip: in a = -? the comparison is asked on behalf of the negation and answers the type of a.
    case AE_NT_VX_NEGATE:
    case AE_NT_VX_RENAME:
        return (nullptr == current.GetParent()) ? nullptr : GetSiblingMetadata(current.GetParent(), &current);
    // An ELSE marker arrives here directly. It needs no skipping by identity, as FirstKnownResult
    // passes over markers.
    case AE_NT_VX_SEARCHEDCASE: return FirstKnownResult(current);
    case AE_NT_VX_SEARCHEDWHENCLAUSE:
    {
        AENode* list = current.GetParent();
        AENode* searchedCase = (nullptr == list) ? nullptr : list->GetParent();
        return (nullptr == searchedCase) ? nullptr : FirstKnownResult(*searchedCase);
    }
    case AE_NT_VX_SIMPLECASE:
        // Child 2 is the ELSE, which looks along the WHEN list in child 1. Otherwise the marker is
        // the operand, and the CASE node is asked for the type of its WHEN clauses.
        if ((3 == current.GetChildCount()) && (current.GetChild(2) == in_previousNode))
        {
            return GetSiblingMetadata(current.GetChild(1), in_previousNode);
        }
        return current.GetAsValueExpr()->GetAsSimpleCase()->GetWhenClauseMetadata();
    case AE_NT_VX_SIMPLEWHENCLAUSE:
    {
        AENode* list = current.GetParent();
        AENode* simpleCase = (nullptr == list) ? nullptr : list->GetParent();
        if (nullptr == simpleCase)
        {
            return nullptr;
        }
        if (current.GetChild(0) == in_previousNode)
        {
            // The compared value takes the CASE operand's type.
            AENode* operand = simpleCase->GetChild(0);
            return ((nullptr == operand) || AEIsMarker(operand)) ? nullptr : operand->GetAsValueExpr()->GetMetadata();
        }
        // A result looks at the other WHEN results first, then at the ELSE, then at the place of
        // the whole CASE. In CASE x WHEN 1 THEN ? ELSE 'abc' END there is no other clause, so the
        // ELSE gives a character type.
        if (nullptr != list)
        {
            if (SqlTypeMetadata* type = GetSiblingMetadata(list, &current))
            {
                return type;
            }
        }
        // An ELSE that is itself a marker ends the search with null; the place of the CASE is
        // consulted just when there is no ELSE.
        if (3 == simpleCase->GetChildCount())
        {
            AENode* elseClause = simpleCase->GetChild(2);
            return ((nullptr == elseClause) || AEIsMarker(elseClause)) ? nullptr
                                                                       : elseClause->GetAsValueExpr()->GetMetadata();
        }
        return TypeOfCasePlace(*simpleCase);
    }
    // In SET c = ? child 0 is the assigned column, whose type the value takes.
    case AE_NT_SETCLAUSE: return current.GetChild(0)->GetAsValueExpr()->GetMetadata();
    default: AETHROW_INVALID_AET(AE_PARAMETER_TYPING_UNIT);
    }
}

SqlTypeMetadata* AEParameterTyping::SiblingInValueList(AENode& in_list, AENode* in_previousNode)
{
    AENode* parent = in_list.GetParent();
    const bool hasParent = (nullptr != parent);
    const AENodeType parentKind = hasParent ? parent->GetNodeType() : AE_NT_VALUELIST;
    if (hasParent && (AE_NT_RX_SELECT == parentKind))
    {
        return nullptr;
    }
    // Values in a projection or an aggregation are unrelated, so the marker in SELECT ?, name does
    // not become like name. In the list of x IN (?, 5) the values belong together, and the 5 gives
    // its type.
    if (!hasParent || ((AE_NT_RX_AGGREGATE != parentKind) && (AE_NT_RX_PROJECT != parentKind)))
    {
        for (size_t i = 0; i < in_list.GetChildCount(); ++i)
        {
            AENode* element = in_list.GetChild(i);
            if ((nullptr != element) && (element != in_previousNode) && !AETellsNoType(element))
            {
                return element->GetAsValueExpr()->GetMetadata();
            }
        }
    }
    // A search that came down from the parent must not climb back, or the two would ask each other
    // for ever. For ? IN (?, ?) the predicate asks the list, which holds nothing but markers, and
    // the answer is null.
    if (!hasParent || (in_previousNode == parent))
    {
        return nullptr;
    }
    // When no element tells a type, the other side of the predicate does: x IN (?, ?) climbs to
    // the predicate with the list as the node to skip and answers the type of x.
    if ((AE_NT_BX_COMPARISON == parentKind) || (AE_NT_BX_INPREDICATE == parentKind))
    {
        return GetSiblingMetadata(parent, &in_list);
    }
    return nullptr;
}

SqlTypeMetadata* AEParameterTyping::SiblingOfOperator(AENode& in_operator, AENode* in_previousNode)
{
    // The first child is asked unless the search came from it. A marker at a third position, such
    // as the escape of a LIKE, thus takes the type of child 0.
    AENode* other = in_operator.GetChild(0);
    if (other == in_previousNode)
    {
        other = in_operator.GetChild(1);
    }
    TOLVA_ASSERT(NULL != other);
    // Asking another marker would start a search of its own that could lead back here. In ? + ?
    // neither tells anything, so both end as INTEGER.
    if (AEIsMarker(other))
    {
        return nullptr;
    }
    // A list has no single type, so its elements are searched, with the operator given as the node
    // the search came from to keep it from climbing back.
    if (AE_NT_VALUELIST == other->GetNodeType())
    {
        return GetSiblingMetadata(other, &in_operator);
    }
    if (other->IsValueExpr())
    {
        return other->GetAsValueExpr()->GetMetadata();
    }
    // The sub-query of IN: its one column.
    if (other->IsQueryOperation() && (0 < other->GetAsQueryOperation()->GetColumnCount()))
    {
        return other->GetAsQueryOperation()->GetColumn(0)->GetMetadata();
    }
    return nullptr;
}

SqlTypeMetadata* AEParameterTyping::FirstKnownResult(AENode& in_case)
{
    AENode* list = in_case.GetChild(0);
    for (size_t i = 0; (nullptr != list) && (i < list->GetChildCount()); ++i)
    {
        // Results that are markers are passed over, including the one being typed, so a CASE with
        // several markers gives them the type of its first typed result.
        AENode* clause = list->GetChild(i);
        AENode* result = (nullptr == clause) ? nullptr : clause->GetChild(1);
        if ((nullptr != result) && !AEIsMarker(result))
        {
            return result->GetAsValueExpr()->GetMetadata();
        }
    }
    // A searched CASE has no operand, so two children mean the WHEN list and an ELSE. A marker as
    // ELSE answers null here, without looking outside the CASE.
    if (2 == in_case.GetChildCount())
    {
        AENode* elseClause = in_case.GetChild(1);
        return ((nullptr == elseClause) || AEIsMarker(elseClause)) ? nullptr
                                                                   : elseClause->GetAsValueExpr()->GetMetadata();
    }
    return TypeOfCasePlace(in_case);
}

SqlTypeMetadata* AEParameterTyping::TypeOfCasePlace(AENode& in_case)
{
    // The search goes on outside with the CASE as the node to skip: in a = CASE WHEN b > 0 THEN ?
    // END the comparison answers the type of a. In a select list nothing answers, and the VARCHAR
    // of length 255 below is used.
    if (nullptr != in_case.GetParent())
    {
        if (SqlTypeMetadata* type = GetSiblingMetadata(in_case.GetParent(), &in_case))
        {
            return type;
        }
    }
    // The search passes bare pointers, so this object has to own the made-up type until
    // TypeFromSiblings has built the marker's type from it; another call that gets this far
    // replaces it.
    m_fallback = AENewType(SQL_VARCHAR, false);
    m_fallback->SetLengthOrIntervalPrecision(AE_UNTYPED_CASE_RESULT_LENGTH);
    m_fallback->SetOctetLength(static_cast<tolva_signed_native>(AE_UNTYPED_CASE_RESULT_LENGTH));
    return m_fallback.Get();
}
