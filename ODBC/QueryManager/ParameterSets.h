// The application's rows of parameter values as the engine sees them: runs
// of rows that are not ignored, numbered densely from 1 (the DSI parameter
// sets), with the maps between those numbers and the application's rows.
#pragma once

#include "ODBC/ODBCDiagnostics/IParameterSetMapper.h"
#include "Support/TolvaTypes.h"

#include <vector>

namespace Tolva {
namespace ODBC {

class AppDescriptor;

struct ParamSetChunk
{
    tolva_uint64 StartOffset;
    tolva_uint64 RowCount;
    tolva_uint64 UnignoredBefore;
};

class ParameterSets : public IParameterSetMapper
{
public:
    // A position among the rows that are not ignored.
    class Iterator
    {
    public:
        Iterator(const ParameterSets& in_sets, bool in_positionOnFirst);
        // False at the end.
        bool Next();
        bool IsAtEnd() const { return m_current >= m_chunks->size(); }
        // 1-based application row of the current row.
        tolva_uint64 GetApplicationRow() const { return (*m_chunks)[m_current].StartOffset + m_position; }

    private:
        const std::vector<ParamSetChunk>* m_chunks;
        size_t m_current;
        tolva_uint64 m_position;
    };

    ParameterSets(const AppDescriptor& in_apd, bool in_hasParameters);
    ParameterSets(const ParameterSets& in_other);
    ParameterSets& operator=(const ParameterSets& in_other);

    tolva_signed_native MapDSIIParameterSetToApplicationParameterSet(tolva_signed_native in_set) const override;
    tolva_uint64 MapDSIIParameterSetToApplicationParameterSetStrict(tolva_uint64 in_set) const;
    // A physical index (from 0) of a row that is not ignored.
    tolva_signed_native MapApplicationParameterSetToDSIIParameterSet(tolva_uint64 in_physicalIndex) const;
    tolva_uint64 GetTotalNumParameterSets() const { return m_totalNumParameterSets; }
    tolva_uint64 GetNumParameterSets() const { return m_numParameterSets; }
    const std::vector<ParamSetChunk>& GetChunks() const { return m_chunks; }
    // The physical index (from 0) of DSI set in_set (from 1, valid).
    tolva_uint64 GetPhysicalIndex(tolva_uint64 in_set) const;

private:
    const ParamSetChunk& FindChunk(tolva_uint64 in_set) const;

    std::vector<ParamSetChunk> m_chunks;
    tolva_uint64 m_totalNumParameterSets;
    tolva_uint64 m_numParameterSets;
    mutable size_t m_lastChunk;
};

} // namespace ODBC
} // namespace Tolva
