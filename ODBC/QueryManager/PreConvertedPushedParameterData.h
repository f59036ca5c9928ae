// The data-at-execution values the ODBC layer converts itself, kept per
// parameter in one byte buffer (flag, length, bytes) and read back strictly
// forwards, row after row, when the engine reads the input rows.
#pragma once

#include "Support/TolvaTypes.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace ODBC {

class Statement;

using namespace Tolva::Support;

class PreConvertedPushedParameterData
{
public:
    enum Flag : tolva_byte
    {
        NON_NULL_VALUE = 0,
        NULL_VALUE = 1,
        DEFAULT_VALUE = 2
    };

    struct Context
    {
        std::vector<tolva_byte> Data;
        tolva_uint64 ReadIndex = 0;
        tolva_uint64 LastAddedValueIndex = 0;
        // 0: each entry carries its length; absent: learned from the first value.
        bool HasLength = false;
        tolva_uint32 Length = 0;
    };

    PreConvertedPushedParameterData(Statement& in_statement, tolva_uint16 in_numParams);

    bool HasContext(tolva_uint16 in_paramNum) const;
    // Null for the default value.
    void AddConvertedValue(tolva_uint16 in_paramNum, SqlData* in_value);
    void AppendDataToPreviouslyAddedConvertedValue(tolva_uint16 in_paramNum, SqlData& in_piece);
    // False for a default value.
    bool GetNextConvertedValue(tolva_uint16 in_paramNum, SqlData& io_target);
    void SkipNextConvertedValue(tolva_uint16 in_paramNum);

private:
    Context& GetContext(tolva_uint16 in_paramNum);

    std::vector<std::unique_ptr<Context>> m_contexts;
};

} // namespace ODBC
} // namespace Tolva
