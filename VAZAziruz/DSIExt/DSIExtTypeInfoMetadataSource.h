// SQLGetTypeInfo: the SQL types the engine supports, each described from its
// type metadata and fixed sizes, affixes and searchability. A data store
// derives from it to choose the types it lists (PrepareType) and may add
// user data types of its own after them.
#pragma once

#include "DSI/Client/DSIMetadataSource.h"
#include "VAZAziruz/DSIExt/SqlTypeInfo.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtTypeInfoMetadataSource : public DSI::DSIMetadataSource
{
public:
    // What PrepareType answers.
    enum PrepareResult
    {
        TYPE_SKIP = 0,
        TYPE_LIST = 1,
        // List it and offer it again, as it is now, on the next move.
        TYPE_LIST_AND_REPEAT = 2
    };

    // The date, time and timestamp codes of ODBC 3 (91 to 93), else of ODBC 2.
    DSIExtTypeInfoMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions, bool in_isODBC3);

    // Ends the walk.
    void CloseCursor() override;
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

    // Describes a user data type; refuses unless overridden.
    virtual void InitializeUserDataType(tolva_uint16 in_userDataType, SqlTypeInfo& io_typeInfo);
    // Whether, and how, a type is listed; it may change the description.
    virtual tolva_int32 PrepareType(SqlTypeInfo& io_typeInfo) = 0;

protected:
    void AddUserDataType(tolva_uint16 in_userDataType) { m_userDataTypes.push_back(in_userDataType); }
    static void ResetType(SqlTypeInfo& out_typeInfo) { out_typeInfo = SqlTypeInfo(); }
    // A code outside the listed types throws SEInvalidArgumentException.
    static void InitializeSqlType(tolva_int16 in_sqlType, SqlTypeInfo& out_typeInfo);

private:
    std::vector<tolva_int16> m_sqlTypes;
    std::vector<tolva_uint16> m_userDataTypes;
    size_t m_sqlTypePosition;
    size_t m_userDataTypePosition;
    SqlTypeInfo m_currentType;
    bool m_started;
    bool m_repeatType;
};

} // namespace VAZAziruz
} // namespace Tolva
