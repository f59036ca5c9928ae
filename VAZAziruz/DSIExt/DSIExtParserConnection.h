// The statement's connection as the parser sees it: the parser's property
// numbers are the connection's own.
#pragma once

#include "VAZAziruz/Parser/IParserConnection.h"

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI

namespace VAZAziruz {

class DSIExtParserConnection : public IParserConnection
{
public:
    explicit DSIExtParserConnection(DSI::IConnection& in_connection) : m_connection(in_connection) {}

    const Support::AttributeData* GetProperty(PSConnectionProperty in_key) override;
    Support::SharedPtr<Support::IMessageSource> GetMessageSource() override;
    tolva_string GetLocale() override;

private:
    DSI::IConnection& m_connection;
};

} // namespace VAZAziruz
} // namespace Tolva
