// The inference of a dynamic parameter's type from where the marker stands:
// the expected argument type of a function or procedure, the target column
// of an INSERT, BIGINT (DOUBLE for a percentage) under TOP, else the type of
// a neighbouring operand, else INTEGER. Used by AEParameter alone.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Tolva {
namespace VAZAziruz {

class AENode;
class AEParameter;

class AEParameterTyping
{
public:
    explicit AEParameterTyping(AEParameter& io_parameter) : m_parameter(io_parameter) {}

    // The parameter's type; a procedure argument also takes its direction,
    // default flag and name, an INSERT value its column's nullability.
    Support::AutoPtr<Support::SqlTypeMetadata> InferType();

    // The type of an operand next to in_previousNode under in_currentNode,
    // or null when there is none. Borrowed.
    Support::SqlTypeMetadata* GetSiblingMetadata(AENode* in_currentNode, AENode* in_previousNode);

private:
    Support::AutoPtr<Support::SqlTypeMetadata> TypeFromFunction(AENode& in_function);
    Support::AutoPtr<Support::SqlTypeMetadata> TypeFromProcedure(AENode& in_procedure);
    Support::AutoPtr<Support::SqlTypeMetadata> TypeFromInsert(AENode& in_values, AENode& in_insert);
    Support::AutoPtr<Support::SqlTypeMetadata> TypeFromSiblings();

    Support::SqlTypeMetadata* SiblingInValueList(AENode& in_list, AENode* in_previousNode);
    Support::SqlTypeMetadata* SiblingOfOperator(AENode& in_operator, AENode* in_previousNode);
    // The first THEN or ELSE result of a CASE that is no parameter; a CASE
    // whose every result is a parameter borrows what its own place gives.
    Support::SqlTypeMetadata* FirstKnownResult(AENode& in_case);
    // What the place of a CASE without a known result gives it, else VARCHAR.
    Support::SqlTypeMetadata* TypeOfCasePlace(AENode& in_case);

    AEParameter& m_parameter;
    // The VARCHAR given to a CASE result that nothing types; kept until the
    // inference has copied it.
    Support::AutoPtr<Support::SqlTypeMetadata> m_fallback;
};

} // namespace VAZAziruz
} // namespace Tolva
