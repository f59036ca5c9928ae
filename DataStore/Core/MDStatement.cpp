#include "DataStore/Core/MDStatement.h"

#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "Support/Exceptions/ErrorException.h"

namespace Tolva {
namespace DocODBC {

MDStatement::MDStatement(DSI::IConnection* in_connection, MDSettings* in_settings)
    : DSI::DSIStatement(in_connection, true), m_settings(in_settings)
{
}

MDStatement::~MDStatement()
{
}

DSI::IDataEngine* MDStatement::CreateDataEngine()
{
    MD_LOG_ENTRANCE(GetLog(), "MDStatement", "CreateDataEngine");
    TOLVA_THROW(Support::ErrorException(Support::DIAG_OPTL_FEAT_NOT_IMPLD, MD_ERROR,
                                        Support::tolva_wstring("MDDataEngineNotAvailable")));
}

} // namespace DocODBC
} // namespace Tolva
