// The envelope in which one value travels up the execution tree.
#include "VAZAziruz/ETree/ETDataRequest.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <cstring>
#include <utility>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

SqlTypeMetadata* NewRequestMetadata(tolva_int16 in_sqlType, bool in_isUnsigned)
{
    return SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned,
                                                                                             TDW_BUFFER_OWNED);
}

SqlData* NewRequestData(SqlTypeMetadata* in_metadata)
{
    return SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(in_metadata);
}

// A private copy of the attributes a value holder depends on.
SqlTypeMetadata* CopyRequestMetadata(const SqlTypeMetadata& in_metadata)
{
    // The AutoPtr holds the copy while the attributes are set, so that an exception from a setter
    // does not leak it; Detach then hands it to the caller.
    AutoPtr<SqlTypeMetadata> copy(NewRequestMetadata(in_metadata.GetSqlType(), in_metadata.IsUnsigned()));
    copy->SetEncoding(in_metadata.GetEncoding());
    copy->SetLengthOrIntervalPrecision(in_metadata.GetLengthOrIntervalPrecision());
    copy->SetOctetLength(in_metadata.GetOctetLength());
    copy->SetPrecision(in_metadata.GetPrecision());
    copy->SetScale(in_metadata.GetScale());
    copy->SetUserDataType(in_metadata.GetUserDataType());
    return copy.Detach();
}

} // namespace

// The other constructors delegate here first. Once this one has finished, the destructor runs even
// if their bodies throw, so the pointers and flags must be fit for deletion at every step.
ETDataRequest::ETDataRequest()
    : m_metadata(nullptr), m_sqlData(nullptr), m_offset(0), m_maxSize(0), m_ownsSqlData(false),
      m_ownsMetadata(false), m_isDefault(false)
{
}

ETDataRequest::ETDataRequest(tolva_int16 in_sqlType, bool in_isUnsigned) : ETDataRequest()
{
    AutoPtr<SqlTypeMetadata> metadata(NewRequestMetadata(in_sqlType, in_isUnsigned));
    m_sqlData = NewRequestData(metadata.Get());
    // Ownership moves into the members only after both objects exist. If creating the data throws,
    // the AutoPtr still holds the metadata and the members are null.
    m_metadata = metadata.Detach();
    m_ownsMetadata = true;
    m_ownsSqlData = true;
}

ETDataRequest::ETDataRequest(SqlTypeMetadata* in_metadata, bool in_ownsMetadata) : ETDataRequest()
{
    // The flag has to be set before Initialize, which reads it to choose between copying the
    // metadata and borrowing it. Even when it is true, the object passed in stays the caller's.
    m_ownsMetadata = in_ownsMetadata;
    Initialize(in_metadata);
}

ETDataRequest::ETDataRequest(SqlData* in_sqlData) : ETDataRequest()
{
    if (nullptr == in_sqlData)
    {
        SETHROW_INVALID_ARG("ETree/ETDataRequest");
    }
    // The holder is borrowed: both ownership flags stay false, so the destructor leaves it alone.
    m_sqlData = in_sqlData;
}

ETDataRequest::ETDataRequest(const ETDataRequest& in_another) : ETDataRequest()
{
    m_offset = in_another.m_offset;
    m_maxSize = in_another.m_maxSize;
    m_isDefault = in_another.m_isDefault;
    // An owning request is copied by making a new holder of the same type; the value in the old
    // holder is not carried over. A borrowing request shares the same holder with its copy.
    if (in_another.m_ownsSqlData)
    {
        m_ownsMetadata = in_another.m_ownsMetadata;
        Initialize(in_another.m_metadata);
    }
    else
    {
        TOLVA_ASSERT(NULL == in_another.m_metadata);
        m_sqlData = in_another.m_sqlData;
    }
}

ETDataRequest& ETDataRequest::operator=(const ETDataRequest& in_another)
{
    // All work that can throw happens on the local copy, so a failure leaves this request as it
    // was. After the swap the copy's destructor disposes of the old state.
    ETDataRequest copy(in_another);
    Swap(copy);
    return *this;
}

ETDataRequest::~ETDataRequest()
{
    // The value holder goes first because it was created on the metadata.
    if (m_ownsSqlData)
    {
        delete m_sqlData;
    }
    if (m_ownsMetadata)
    {
        delete m_metadata;
    }
}

void ETDataRequest::Initialize(SqlTypeMetadata* in_metadata)
{
    TOLVA_ASSERT(NULL == m_metadata);
    TOLVA_ASSERT(NULL == m_sqlData);
    if (nullptr == in_metadata)
    {
        SETHROW_INVALID_ARG("ETree/ETDataRequest");
    }
    // When the metadata is borrowed, it must outlive this request.
    SqlTypeMetadata* metadata = m_ownsMetadata ? CopyRequestMetadata(*in_metadata) : in_metadata;
    try
    {
        // The metadata is not yet in m_metadata here, so the destructor would not find it; a
        // private copy has to be deleted by hand before rethrowing.
        m_sqlData = NewRequestData(metadata);
    }
    catch (...)
    {
        if (m_ownsMetadata)
        {
            delete metadata;
        }
        throw;
    }
    m_metadata = metadata;
    m_ownsSqlData = true;
    m_isDefault = false;
}

void ETDataRequest::CreateSqlData(tolva_int16 in_sqlType, bool in_isUnsigned)
{
    // Building a new request and swapping keeps the old one intact if creation fails. Offset and
    // maximum size are swapped too, so both return to 0 and must be set again after this call.
    ETDataRequest fresh(in_sqlType, in_isUnsigned);
    Swap(fresh);
}

void ETDataRequest::CreateSqlData(SqlTypeMetadata* in_metadata, bool in_ownsMetadata)
{
    ETDataRequest fresh(in_metadata, in_ownsMetadata);
    Swap(fresh);
}

void ETDataRequest::SetSqlData(SqlData* in_sqlData)
{
    ETDataRequest fresh(in_sqlData);
    Swap(fresh);
}

void ETDataRequest::Swap(ETDataRequest& io_another)
{
    std::swap(m_metadata, io_another.m_metadata);
    std::swap(m_sqlData, io_another.m_sqlData);
    std::swap(m_offset, io_another.m_offset);
    std::swap(m_maxSize, io_another.m_maxSize);
    // The ownership flags travel with their pointers; otherwise one side would delete a borrowed
    // object and the other would leak its own.
    std::swap(m_ownsSqlData, io_another.m_ownsSqlData);
    std::swap(m_ownsMetadata, io_another.m_ownsMetadata);
    std::swap(m_isDefault, io_another.m_isDefault);
}

bool ETDataRequest::SatisfyWith(const tolva_wstring& in_text)
{
    TOLVA_ASSERT(m_sqlData);
    return DSITypeUtilities::OutputWVarCharStringData(&in_text, m_sqlData, m_offset, m_maxSize);
}

bool ETDataRequest::SatisfyWith(const void* in_source, tolva_uint32 in_length)
{
    TOLVA_ASSERT(m_sqlData);
    const SqlTypeMetadata* metadata = m_sqlData->GetMetadata();
    if (metadata->IsCharacterOrBinaryType())
    {
        // For a value of 10 bytes, offset 11 or a negative offset ends here as an empty value that
        // is not NULL, while offset 10 goes on to the utility. A null source skips this test.
        if ((nullptr != in_source) && ((m_offset < 0) || (static_cast<tolva_uint64>(m_offset) > in_length)))
        {
            // Nothing is left at or beyond the end of the value.
            m_sqlData->SetNull(false);
            m_sqlData->SetLength(0);
            return false;
        }
        return DSITypeUtilities::OutputVarBinaryData(in_source, in_length, m_sqlData, m_offset, m_maxSize);
    }
    if (nullptr == in_source)
    {
        m_sqlData->SetNull(true);
        return false;
    }
    // Types other than character and binary are copied whole, without regard to offset or maximum
    // size, so the lengths must match exactly: 4 source bytes for an 8-byte holder throw, and the
    // holder is left unchanged.
    if (in_length != m_sqlData->GetLength())
    {
        // A value of another type; only a conversion may turn it into this one.
        SETHROW_INVALID_OPR("ETree/ETDataRequest", "SatisfyWith");
    }
    m_sqlData->SetNull(false);
    memcpy(m_sqlData->GetBuffer(), in_source, in_length);
    return false;
}

bool ETDataRequest::SatisfyWith(SqlData& in_source)
{
    TOLVA_ASSERT(m_sqlData);
    // A NULL source settles only the null state; the holder's old bytes and length are not
    // touched.
    m_sqlData->SetNull(in_source.IsNull());
    if (in_source.IsNull())
    {
        return false;
    }
    // An empty value's holder may have no buffer; a null source would read as NULL.
    static const tolva_byte s_noBytes[1] = {0};
    const void* bytes = in_source.GetBuffer();
    // The bytes are handed over unconverted, so the length and offset rules of the raw overload
    // apply here too.
    return SatisfyWith((nullptr != bytes) ? bytes : s_noBytes, in_source.GetLength());
}
