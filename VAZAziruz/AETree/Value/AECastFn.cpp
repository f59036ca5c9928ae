// CAST of one value to a target SQL type, optionally with a format string.
#include "VAZAziruz/AETree/Value/AECastFn.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEValueList.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The result type, its description and the argument list are handed over to the base class. An
// empty format string stands for a CAST without one.
AECastFn::AECastFn(const tolva_wstring& in_name, SEScalarFnID in_id, AutoPtr<SqlTypeMetadata> in_resultType,
                   AutoPtr<DSIColumnMetadata> in_resultColumnMetadata, AutoPtr<AEValueList> in_arguments,
                   std::vector<SqlTypeMetadata*>& io_argumentTypes, const tolva_wstring& in_formatString)
    : AEScalarFn(in_name, in_id, std::move(in_resultType), std::move(in_resultColumnMetadata), std::move(in_arguments),
                 io_argumentTypes),
      m_formatString(in_formatString)
{
}

void AECastFn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCastFn(this);
}

AECastFn* AECastFn::Clone() const
{
    return new AECastFn(*this);
}

tolva_wstring AECastFn::GetLogString() const
{
    tolva_wstring text("AECastFn: ");
    if (!m_formatString.IsEmpty())
    {
        // Works on a copy, so the stored format keeps its quotes as they are. A format of a"b is
        // logged as FORMAT: "a""b".
        tolva_wstring format(m_formatString);
        format.Replace(tolva_wstring("\""), tolva_wstring("\"\""));
        text += tolva_wstring("FORMAT: \"") + format + tolva_wstring("\"");
    }
    return text;
}

bool AECastFn::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    // The node type is tested first; only then can the other node be reached as a CAST and its
    // format read. Formats that differ in letter case alone make the nodes unequal.
    return (AE_NT_VX_CAST_FN == in_another->GetNodeType()) && AEScalarFn::IsEqual(in_another) &&
           m_formatString.IsEqual(in_another->GetAsValueExpr()->GetAsScalarFn()->GetAsCastFn()->m_formatString, true);
}
