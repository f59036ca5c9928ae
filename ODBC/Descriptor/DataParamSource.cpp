// A parameter source that carries a value during an execution.
#include "ODBC/Descriptor/DataParamSource.h"

#include "DSI/Exceptions/BadStateException.h"
#include "DSI/IConnection.h"
#include "ODBC/Descriptor/ImplParamDescriptorRecord.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

namespace Tolva {
namespace ODBC {

namespace {

// Holds the value of one parameter in an SqlData built from the record's metadata when the source
// is constructed. From then on the description must match that holder, so each attribute setter
// ends here in a BadStateException, and the argument is ignored.
[[noreturn]] void DataParamSourceRefuseSetter()
{
    TOLVA_THROW(DSI::BadStateException(ODBC_ERROR, tolva_wstring("CannotSetParmSrcAttrDuringPushData")));
}

} // namespace

DataParamSource::DataParamSource(ImplParamDescriptorRecord* in_record, bool in_copyRecord)
    : ImplParamSource(in_record, in_copyRecord), m_isInputDefaultValue(false)
{
    // Reads m_record, the record the base class settled on, rather than in_record, so the holder
    // follows the copy when one was asked for.
    m_sqlData = m_record->GetConnection()->GetSqlDataFactory().CreateNewSqlData(m_record->GetMetadata());
}

// Defined here because the header only forward-declares SqlData, and AutoPtr needs the complete
// type to delete it.
DataParamSource::~DataParamSource() {}

void DataParamSource::SetCaseSensitive(bool)
{
    DataParamSourceRefuseSetter();
}

void DataParamSource::SetIntervalPrecision(tolva_int32)
{
    DataParamSourceRefuseSetter();
}

void DataParamSource::SetLength(tolva_uint32)
{
    DataParamSourceRefuseSetter();
}

void DataParamSource::SetName(const tolva_wstring&)
{
    DataParamSourceRefuseSetter();
}

void DataParamSource::SetParameterType(DSI::DSIParameterType)
{
    DataParamSourceRefuseSetter();
}

void DataParamSource::SetPrecision(tolva_int16)
{
    DataParamSourceRefuseSetter();
}

void DataParamSource::SetScale(tolva_int16)
{
    DataParamSourceRefuseSetter();
}

void DataParamSource::SetEncoding(EncodingType)
{
    DataParamSourceRefuseSetter();
}

void DataParamSource::SetNullable(DSI::DSINullable)
{
    DataParamSourceRefuseSetter();
}

void DataParamSource::SetSQLType(tolva_int16)
{
    DataParamSourceRefuseSetter();
}

void DataParamSource::SetUnnamed(bool)
{
    DataParamSourceRefuseSetter();
}

void DataParamSource::SetUnsigned(bool)
{
    DataParamSourceRefuseSetter();
}

bool DataParamSource::IsNull() const
{
    // The constructor fills m_sqlData, so no null check is made.
    return m_sqlData->IsNull();
}

} // namespace ODBC
} // namespace Tolva
