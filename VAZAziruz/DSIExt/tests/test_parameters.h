// The application's side of a statement's execution, as the engine sees it:
// parameter sources, parameter sets over them and the status of each set.
#pragma once

#include "DSI/IParameterSet.h"
#include "DSI/IParameterSetIter.h"
#include "DSI/IParameterSetStatusSet.h"
#include "DSI/IParameterSource.h"

#include <sqlext.h>
#include <string>
#include <utility>
#include <vector>

namespace EngineTest {

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;

// One input parameter of an SQL type with its bytes, or NULL, or asking
// for the default; the direction it is bound in, and whether its data is
// pushed at execution, may be set.
class TestSource : public IParameterSource
{
public:
    TestSource(tolva_uint16 in_number, tolva_int16 in_sqlType, std::string in_bytes)
        : m_number(in_number), m_sqlType(in_sqlType), m_bytes(std::move(in_bytes))
    {
    }
    static TestSource* Int(tolva_uint16 in_number, tolva_int32 in_value)
    {
        return new TestSource(in_number, SQL_INTEGER, std::string(reinterpret_cast<const char*>(&in_value), 4));
    }

    tolva_int32 GetIntervalPrecision() const override { return 0; }
    tolva_uint32 GetLength() const override { return 0; }
    tolva_wstring GetName() const override { return tolva_wstring(); }
    tolva_int16 GetNumPrecRadix() const override { return 0; }
    DSIParameterType GetParameterType() const override { return m_direction; }
    tolva_int16 GetPrecision() const override { return 0; }
    tolva_int16 GetScale() const override { return 0; }
    EncodingType GetEncoding() const override { return ENC_UTF8; }
    tolva_int16 GetSqlType() const override { return m_sqlType; }
    DSINullable IsNullable() const override { return DSI_NULLABLE; }
    bool IsUnsigned() const override { return false; }
    tolva_uint16 GetParameterNumber() const override { return m_number; }
    bool IsCaseSensitive() const override { return false; }
    bool IsUnnamed() const override { return true; }
    const SqlTypeMetadata* GetMetadata() const override { return nullptr; }
    void SetCaseSensitive(bool) override {}
    void SetIntervalPrecision(tolva_int32) override {}
    void SetLength(tolva_uint32) override {}
    void SetName(const tolva_wstring&) override {}
    void SetParameterType(DSIParameterType) override {}
    void SetPrecision(tolva_int16) override {}
    void SetScale(tolva_int16) override {}
    void SetEncoding(EncodingType) override {}
    void SetNullable(DSINullable) override {}
    void SetSQLType(tolva_int16) override {}
    void SetUnnamed(bool) override {}
    tolva_int32 GetOctetLength() const override { return 0; }
    tolva_int16 GetDataSourceType() const override { return 0; }
    bool HasBindingChanged() const override { return false; }
    void SetUnsigned(bool) override {}
    SqlData* GetSqlDataForOutput() override { return nullptr; }
    bool IsPushedValue() const override { return m_isPushed; }
    bool IsNull() const override { return m_isNull; }
    bool IsInputDefaultValue() const override { return m_isDefault; }
    const void* GetInputData(tolva_uint32& out_length) override
    {
        const std::string& bytes = (nullptr == m_position) ? m_bytes : m_perSet.at(*m_position - 1);
        out_length = static_cast<tolva_uint32>(bytes.size());
        return bytes.data();
    }
    SqlData* GetInputSqlData() override { return nullptr; }

    tolva_uint16 m_number;
    tolva_int16 m_sqlType;
    std::string m_bytes;
    DSIParameterType m_direction = DSI_PARAM_INPUT;
    bool m_isNull = false;
    bool m_isDefault = false;
    bool m_isPushed = false;
    // With a position, the bytes of the set it names instead.
    const size_t* m_position = nullptr;
    std::vector<std::string> m_perSet;
};

// N parameter sets over the same sources: as the application's buffers do,
// a source reads the set the iterator stands on (GetPosition, from 1).
class TestParameterSets : public IParameterSet, public IParameterSetIter
{
public:
    explicit TestParameterSets(size_t in_count, IParamSourceVector in_sources = IParamSourceVector())
        : m_count(in_count), m_sources(std::move(in_sources))
    {
    }

    void GetParamSources(IParamSourceVector& out_paramSources) override { out_paramSources = m_sources; }
    tolva_uint16 GetTotalNumParams() override { return static_cast<tolva_uint16>(m_sources.size()); }
    const size_t& GetPosition() const { return m_position; }
    bool Next() override { return ++m_position <= m_count; }
    IParameterSet* GetParameterSet() override { return this; }
    tolva_unsigned_native GetParameterSetIndex() override { return m_position; }
    tolva_unsigned_native GetParameterSetCount() override { return m_count; }
    bool IsEmpty() override { return 0 == m_count; }

private:
    size_t m_count;
    IParamSourceVector m_sources;
    size_t m_position = 0;
};

// Statuses by 1-based set; a recorded failure is kept, as the ODBC layer's are.
class TestStatuses : public IParameterSetStatusSet
{
public:
    explicit TestStatuses(size_t in_count) : m_statuses(in_count, DSI_PARAMSET_UNUSED) {}

    DSIParamSetStatus GetStatus(tolva_unsigned_native in_index) override { return m_statuses.at(in_index - 1); }
    void SetStatus(tolva_unsigned_native in_index, DSIParamSetStatus in_status) override
    {
        DSIParamSetStatus& status = m_statuses.at(in_index - 1);
        if (DSI_PARAMSET_ERROR != status)
        {
            status = in_status;
        }
    }
    tolva_unsigned_native GetStatusSetCount() override { return m_statuses.size(); }
    bool IsEmpty() override { return m_statuses.empty(); }

    std::vector<DSIParamSetStatus> m_statuses;
};

} // namespace EngineTest
