// One call of a procedure of the data engine.
#include "VAZAziruz/AETree/Relational/AEProcedure.h"

#include "DSI/IResult.h"
#include "DSI/IResults.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtParameterMetadata.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Ties a procedure of the data engine to the argument list of one call. Construction installs the
// arguments, works out the expected type of each parameter from the procedure's metadata, and then
// validates the call; the order matters because validation counts the types made just before.
// Result columns are not stored here but read from the procedure's current result whenever they
// are asked for. The procedure is shared between copies, while each node has its own arguments and
// types.
const char AE_PROCEDURE_UNIT[] = "AETree/Relational/AEProcedure";

void ThrowProcedureError(SESqlErrorType in_error, std::vector<tolva_wstring> in_parameters = {})
{
    TOLVA_THROW(SESqlErrorException(SESqlError(in_error), in_parameters));
}

tolva_wstring Decimal(tolva_int64 in_value)
{
    return NumberConverter::ConvertInt64ToWString(in_value);
}

// A return value counts as an output. These directions may not have a default, and when an
// argument is matched to one it must be a parameter marker.
bool IsOutputDirection(DSIParameterType in_type)
{
    return (DSI_PARAM_OUTPUT == in_type) || (DSI_PARAM_RETURN_VALUE == in_type);
}

// Whether the marker asks for the parameter's default without being an output.
bool AEMarkerAsksDefault(const AEParameter* in_marker)
{
    return !IsOutputDirection(in_marker->GetParameterType()) && in_marker->UseDefaultValue();
}

} // namespace

// The vector holds owning bare pointers. Slots may still be null when
// InitializeExpectedArgMetadata stopped halfway, which delete accepts. As a member's destructor it
// also runs when the constructor of the node throws.
AEProcedure::ExpectedTypes::~ExpectedTypes()
{
    for (SqlTypeMetadata* type : m_types)
    {
        delete type;
    }
}

AEProcedure::AEProcedure(SharedPtr<DSIExtProcedure> in_procedure, AutoPtr<AEValueList> in_arguments,
                         bool in_hasReturnValue)
    : m_procedure(std::move(in_procedure)), m_hasReturnValue(in_hasReturnValue)
{
    try
    {
        SetArguments(in_arguments);
        InitializeExpectedArgMetadata();
        Validate();
    }
    catch (...)
    {
        // The node's destructor does not run after a throw here, so the argument list is detached
        // by hand.
        DropArguments();
        throw;
    }
}

// The expected types are made again from the shared procedure, since the source owns its own. The
// call is not validated again at this point.
AEProcedure::AEProcedure(const AEProcedure& in_other)
    : AERelationalExpr(in_other),
      m_arguments(AECloneOperand(in_other.m_arguments)),
      m_procedure(in_other.m_procedure),
      m_hasReturnValue(in_other.m_hasReturnValue)
{
    AEAttachOperand(m_arguments, this);
    try
    {
        InitializeExpectedArgMetadata();
    }
    catch (...)
    {
        DropArguments();
        throw;
    }
}

AEProcedure::~AEProcedure()
{
    DropArguments();
}

void AEProcedure::DropArguments()
{
    AEDropOperand(m_arguments, this);
}

void AEProcedure::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitProcedure(this);
}

AEProcedure* AEProcedure::Clone() const
{
    return new AEProcedure(*this);
}

AENode* AEProcedure::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AEProcedure*>(this)->GetChild(in_index));
}

const AENode* AEProcedure::GetChild(size_t in_index) const
{
    // The list is the only child, so another index is a bad argument, while index 0 without a list
    // is a call at the wrong time.
    if (0 != in_index)
    {
        SETHROW_INVALID_ARG(AE_PROCEDURE_UNIT);
    }
    if (m_arguments.IsNull())
    {
        SETHROW_INVALID_OPR(AE_PROCEDURE_UNIT, "GetChild");
    }
    return m_arguments.Get();
}

void AEProcedure::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    if (!m_arguments.IsNull())
    {
        out_dependencies.push_back(m_arguments.Get());
    }
}

// An empty list counts as no arguments, although GetArguments still returns it.
bool AEProcedure::HasArguments() const
{
    return !m_arguments.IsNull() && (0 != m_arguments->GetChildCount());
}

AEValueList* AEProcedure::GetArguments() const
{
    if (m_arguments.IsNull())
    {
        SETHROW_INVALID_OPR(AE_PROCEDURE_UNIT, "GetArguments");
    }
    return m_arguments.Get();
}

// Leaves the node without a list, after which SetArguments accepts a new one.
AutoPtr<AEValueList> AEProcedure::TakeArguments()
{
    if (m_arguments.IsNull())
    {
        SETHROW_INVALID_OPR(AE_PROCEDURE_UNIT, "TakeArguments");
    }
    return AETakeOperand(m_arguments, this);
}

void AEProcedure::SetArguments(AutoPtr<AEValueList> in_arguments)
{
    // A list that has entries must be taken out with TakeArguments before another is set; an empty
    // one is simply replaced. This test and the null test both come before DropArguments, so a
    // refusal leaves the held list in place.
    if (HasArguments() && !in_arguments.IsNull())
    {
        SETHROW_INVALID_OPR(AE_PROCEDURE_UNIT, "SetArguments");
    }
    if (in_arguments.IsNull())
    {
        SETHROW_INVALID_ARG(AE_PROCEDURE_UNIT);
    }
    DropArguments();
    m_arguments = in_arguments;
    AEAttachOperand(m_arguments, this);
}

DSIExtProcedure* AEProcedure::GetProcedure() const
{
    if (m_procedure.IsNull())
    {
        SETHROW_INVALID_OPR(AE_PROCEDURE_UNIT, "GetProcedure");
    }
    return m_procedure.Get();
}

// Asked for anew on each call, so GetColumnCount and GetColumn follow whichever result the
// procedure has as its current one.
IResult* AEProcedure::GetCurrentResult() const
{
    IResults* results = GetProcedure()->GetResults();
    TOLVA_ASSERT(results);
    return results->GetCurrentResult();
}

tolva_uint16 AEProcedure::GetColumnCount() const
{
    IColumns* columns = GetCurrentResult()->GetSelectColumns();
    // A current result without select columns cannot serve as a relation, so the tree is reported
    // as invalid.
    if (nullptr == columns)
    {
        AETHROW_INVALID_AET(AE_PROCEDURE_UNIT);
    }
    return columns->GetColumnCount();
}

IColumn* AEProcedure::GetColumn(tolva_uint16 in_column) const
{
    IColumns* columns = GetCurrentResult()->GetSelectColumns();
    if (nullptr == columns)
    {
        AETHROW_INVALID_AET(AE_PROCEDURE_UNIT);
    }
    return columns->GetColumn(in_column);
}

// Fills one slot per parameter, indexed by parameter number and not by list order. Numbers must
// lie below the count and may not repeat, so on success every slot is filled: three parameters
// numbered 0, 2, 1 pass, while 0, 1, 3 fail at 3.
void AEProcedure::InitializeExpectedArgMetadata()
{
    std::vector<DSIExtParameterMetadata*>* parameters = GetProcedure()->GetParameters();
    // A procedure without a parameter list leaves the types empty, which Validate counts as zero
    // parameters.
    if (nullptr == parameters)
    {
        return;
    }
    std::vector<SqlTypeMetadata*>& types = m_expectedArgMetadata.m_types;
    TOLVA_ASSERT(types.empty());
    // Null marks a slot as free; the duplicate test below relies on it.
    types.assign(parameters->size(), nullptr);
    for (const DSIExtParameterMetadata* parameter : *parameters)
    {
        const DSIParameterType direction = parameter->GetParameterType();
        const tolva_uint16 number = parameter->GetParameterNumber();
        if (IsOutputDirection(direction) && parameter->HasDefaultValue())
        {
            ThrowProcedureError(SE_ERR_INVALID_DEFAULT_PARAM, {Decimal(number)});
        }
        // Held by the AutoPtr until Detach, so the throws below do not leak the type.
        AutoPtr<SqlTypeMetadata> type(SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
            parameter->GetSqlType(), parameter->IsUnsigned(), TDW_BUFFER_OWNED));
        // The return value has to come first, at number 0, since Validate shifts positions by one
        // on that basis.
        if ((DSI_PARAM_RETURN_VALUE == direction) && (0 != number))
        {
            ThrowProcedureError(SE_ERR_INVALID_RETURN_VALUE_INDEX);
        }
        if (number >= parameters->size())
        {
            ThrowProcedureError(SE_ERR_INVALID_PARAM_INDEX, {Decimal(number)});
        }
        type->SetPrecision(parameter->GetPrecision());
        type->SetScale(parameter->GetScale());
        type->SetLengthOrIntervalPrecision(parameter->GetLength());
        type->SetEncoding(parameter->GetEncoding());
        if (nullptr != types[number])
        {
            ThrowProcedureError(SE_ERR_DUPLICATE_PARAM_INDEX, {Decimal(number)});
        }
        types[number] = type.Detach();
    }
}

// Compares the number of parameters with the number of arguments, then matches them one by one.
// The return value is left out of the count on both sides, as the call and the procedure may
// differ about having one.
void AEProcedure::Validate()
{
    DSIExtProcedure& procedure = *GetProcedure();
    const bool procedureReturns = procedure.HasReturnValue();
    // With a return value and two further parameters there are three types, so two arguments are
    // expected: either two in a call without a return slot or three in a call with one.
    const size_t expected = m_expectedArgMetadata.m_types.size() - (procedureReturns ? 1 : 0);
    const size_t given = HasArguments() ? m_arguments->GetChildCount() - (m_hasReturnValue ? 1 : 0) : 0;
    if (expected != given)
    {
        tolva_wstring name;
        procedure.GetProcedureName(name);
        ThrowProcedureError(SE_ERR_INVALID_NUM_PROCEDURE_PARAMS,
                            {name, Decimal(static_cast<tolva_int64>(expected)), Decimal(static_cast<tolva_int64>(given))});
    }
    // From parameter position to argument position.
    tolva_int64 shift = 0;
    // If only the procedure has a return value, parameter 1 belongs to argument 0 (shift -1). If
    // only the call has a slot for it, parameter 0 belongs to argument 1 (shift 1). If both or
    // neither have one, the positions agree.
    if (!m_hasReturnValue)
    {
        shift = procedureReturns ? -1 : 0;
    }
    else if (!procedureReturns)
    {
        shift = 1;
    }
    std::vector<DSIExtParameterMetadata*>* parameters = procedure.GetParameters();
    if (nullptr != parameters)
    {
        for (size_t i = 0; i < parameters->size(); ++i)
        {
            const DSIExtParameterMetadata& parameter = *(*parameters)[i];
            const DSIParameterType direction = parameter.GetParameterType();
            // The call has no place for the return value, so there is no argument to check against
            // it.
            if ((DSI_PARAM_RETURN_VALUE == direction) && !m_hasReturnValue)
            {
                continue;
            }
            const tolva_int64 position = static_cast<tolva_int64>(i) + shift;
            // Reached when the procedure reports a return value but its first parameter has
            // another direction: 0 - 1 gives -1, which is no argument position.
            if (position < 0)
            {
                SETHROW_INVALID_ARG(AE_PROCEDURE_UNIT);
            }
            AEValueExpr& argument = *GetArguments()->GetNode(static_cast<size_t>(position));
            if (AE_NT_VX_PARAMETER == argument.GetNodeType())
            {
                // A marker may ask for the default only where the parameter has one. Output
                // markers never count as asking.
                if (AEMarkerAsksDefault(argument.GetAsParameter()) && !parameter.HasDefaultValue())
                {
                    ThrowProcedureError(SE_ERR_PARAM_HAS_NO_DEFAULT, {Decimal(position + 1)});
                }
            }
            else if (IsOutputDirection(direction))
            {
                // An output needs a marker to receive its value; a literal or other expression has
                // nowhere to store it.
                ThrowProcedureError(SE_ERR_INVALID_OUTPUT_PARAM, {Decimal(position)});
            }
        }
    }
    // The node stands for a single relation, so a procedure with no result or with several is
    // refused.
    if (1 != procedure.GetResults()->GetResultsCount())
    {
        ThrowProcedureError(SE_ERR_INVALID_NUM_RESULT_SETS);
    }
    AERelationalExpr::Validate();
}
