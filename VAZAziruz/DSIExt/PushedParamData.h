// Parameter data pushed by the application in pieces (data at execution),
// and their merging into one value per parameter.
#pragma once

#include "Support/TolvaTypes.h"

#include <map>
#include <memory>
#include <vector>

namespace Tolva {
namespace DSI {
class IParameterSource;
} // namespace DSI

namespace VAZAziruz {

// One pushed piece: the source's SQL type at the push and a copy of its bytes.
struct PushedParamData
{
    tolva_int16 m_sqlType = 0;
    tolva_uint32 m_length = 0;
    // Null when the source had no data.
    std::unique_ptr<tolva_byte[]> m_data;

    // A copy of what the source holds now.
    static PushedParamData CopyFrom(DSI::IParameterSource& in_source);
};

// The pieces of one parameter set, by parameter number, in push order.
typedef std::map<tolva_uint16, std::vector<PushedParamData>> PushedParamDataMap;

// Leaves one piece per parameter: several pieces of one character or binary
// type are joined in order. No piece, a fixed-length type in several pieces,
// pieces of different types or more than 4 GB throw the engine's errors.
void MergePushedParamPieces(PushedParamDataMap& io_pushedData);

} // namespace VAZAziruz
} // namespace Tolva
