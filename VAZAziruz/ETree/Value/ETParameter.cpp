// A dynamic parameter in the tree: it reads the parameter's shared data.
#include "VAZAziruz/ETree/Value/ETParameter.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETParameter::ETParameter(const SharedPtr<ETParameterData>& in_data) : m_data(in_data)
{
    TOLVA_ASSERT(!m_data.IsNull());
}

void ETParameter::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitParameter(this);
}

ETNode* ETParameter::GetChild(size_t)
{
    SETHROW_INVALID_ARG("ETree/Value/ETParameter");
}
