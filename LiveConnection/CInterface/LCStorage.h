// The interface's process-wide storage: what the functions of the table
// return points into it until the next call that writes the same part. No
// lock guards it: the caller makes one call at a time.
#pragma once

#include "LiveConnection/CInterface/LiveConnectionTypes.h"
#include "LiveConnection/Cell.h"
#include "LiveConnection/SampleResult.h"
#include "LiveConnection/TableInfo.h"

#include <string>
#include <vector>

namespace Tolva {
namespace LiveConnection {

struct LCStorage
{
    // The text of the last failure.
    std::string m_lastError;
    // Returned texts, and the message of a sample result.
    std::string m_stringBuffer;
    // The schema-map JSON of a sample result.
    std::string m_secondStringBuffer;
    // The sample result the connection last filled; its table errors are
    // what a sample result's records point to.
    SampleResult m_sampleResult;
    // The tables of the last listing, which its nodes point to.
    std::vector<TableInfo> m_tableInfosBuffer;
    // The last fetched row, and the texts handed out for it.
    std::vector<Cell> m_resultSetRow;
    std::vector<const char*> m_resultSetRowAsCharPointers;
    std::vector<DRIVER_PROPERTY_STRUCT> m_driverPropertyStructs;
    std::vector<SAMPLING_METHOD_STRUCT> m_sampleMethodStructs;

    // The one instance of the loaded driver.
    static LCStorage& Get();
};

} // namespace LiveConnection
} // namespace Tolva
