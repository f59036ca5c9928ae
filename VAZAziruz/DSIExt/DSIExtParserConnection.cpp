// The statement's connection as the parser sees it: the parser's property numbers are the connection's own.
#include "VAZAziruz/DSIExt/DSIExtParserConnection.h"

#include "DSI/IConnection.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

const AttributeData* DSIExtParserConnection::GetProperty(PSConnectionProperty in_key)
{
    return m_connection.GetProperty(static_cast<DSI::DSIConnPropertyKey>(in_key));
}

SharedPtr<IMessageSource> DSIExtParserConnection::GetMessageSource()
{
    return m_connection.GetMessageSource();
}

tolva_string DSIExtParserConnection::GetLocale()
{
    return m_connection.GetLocale();
}
