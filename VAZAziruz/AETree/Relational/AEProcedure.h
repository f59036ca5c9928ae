// One call of a procedure of the data engine: the procedure, the argument
// values written (the return-value target first when the call has one) and
// the SQL type each procedure parameter expects, by parameter number. Its
// columns are those of the procedure's current result.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/SharedPtr.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"

namespace Tolva {
namespace DSI {
class IResult;
} // namespace DSI

namespace VAZAziruz {

class AEProcedure : public AERelationalExpr
{
public:
    // in_hasReturnValue: the call names a target for the return value. The
    // parameters' numbering, the argument count, output arguments and
    // defaults are checked (InvalidDefaultParam, InvalidReturnValueIndex,
    // InvalidParameterIndex, DuplicateParameterIndex,
    // InvalidNumberProcedureParameters, DefaultSpecForNonDefaultParam,
    // InvalidOutputParameter, InvalidNumberStoredProcedureResults); no node
    // results from a failure. A null procedure throws
    // SEInvalidOperationException, a null list SEInvalidArgumentException.
    AEProcedure(Support::SharedPtr<DSIExtProcedure> in_procedure, Support::AutoPtr<AEValueList> in_arguments,
                bool in_hasReturnValue);
    ~AEProcedure() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The same procedure; the arguments cloned, the expected types built
    // again; not checked again.
    AEProcedure* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_PROCEDURE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(L"AEProcedure: "); }
    // The argument list, when held.
    size_t GetChildCount() const override { return m_arguments.IsNull() ? 0 : 1; }
    // Another index than 0 throws SEInvalidArgumentException, 0 without a
    // list SEInvalidOperationException.
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    // The checks listed with the constructor, then the children.
    void Validate() override;
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

    // The current result's columns; a result without columns (a row count)
    // throws AEInvalidAetException.
    tolva_uint16 GetColumnCount() const override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;
    // The procedure produces whole rows.
    void SetDataNeeded(tolva_uint16, bool) override {}
    AEProcedure* GetAsProcedure() override { return this; }
    const AEProcedure* GetAsProcedure() const override { return this; }

    // An argument list with at least one argument.
    bool HasArguments() const;
    // The call's target for the return value, not the procedure's own.
    bool HasReturnValue() const { return m_hasReturnValue; }
    // The type of each procedure parameter by number; owned by the node.
    const std::vector<Support::SqlTypeMetadata*>& GetExpectedArgMetadata() const { return m_expectedArgMetadata.m_types; }
    // Each without a list throws SEInvalidOperationException.
    AEValueList* GetArguments() const;
    Support::AutoPtr<AEValueList> TakeArguments();
    // Refused while a non-empty list is held (a null list with
    // SEInvalidArgumentException, another with SEInvalidOperationException);
    // else replaces the list held. A null list throws
    // SEInvalidArgumentException.
    void SetArguments(Support::AutoPtr<AEValueList> in_arguments);
    DSIExtProcedure* GetProcedure() const;
    DSI::IResult* GetCurrentResult() const;

private:
    // Owned types; an entry may be null only while they are built.
    struct ExpectedTypes
    {
        ~ExpectedTypes();
        std::vector<Support::SqlTypeMetadata*> m_types;
    };

    AEProcedure(const AEProcedure& in_other);

    void InitializeExpectedArgMetadata();
    void DropArguments();

    Support::AutoPtr<AEValueList> m_arguments;
    Support::SharedPtr<DSIExtProcedure> m_procedure;
    ExpectedTypes m_expectedArgMetadata;
    bool m_hasReturnValue;
};

} // namespace VAZAziruz
} // namespace Tolva
