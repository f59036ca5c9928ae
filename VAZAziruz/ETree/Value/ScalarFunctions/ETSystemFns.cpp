// DATABASE and USER (the connection's values when the node is built), IFNULL and NULL.
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETSystemFns.h"

#include "DSI/DSIConnPropertyKey.h"
#include "Support/AttributeData.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETConnectionTextFn::ETConnectionTextFn(DSIExtDataEngineContext* in_context, bool in_isUser)
{
    TOLVA_ASSERT(in_context);
    const AttributeData* value =
        in_context->GetProperty(in_isUser ? DSI::DSI_CONN_USER_NAME : DSI::DSI_CONN_CURRENT_CATALOG);
    const tolva_wstring* text = (nullptr == value) ? nullptr : value->GetWStringValue();
    if (nullptr != text)
    {
        m_text = *text;
    }
}
