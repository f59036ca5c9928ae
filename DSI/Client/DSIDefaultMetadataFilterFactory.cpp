// The filters of the DSI layer, made on one connection.
#include "DSI/Client/DSIDefaultMetadataFilterFactory.h"

#include "DSI/Client/IDMetadataFilter.h"
#include "DSI/Client/IntegerSetMetadataFilter.h"
#include "DSI/Client/OAMetadataFilter.h"
#include "DSI/Client/PVMetadataFilter.h"
#include "DSI/Client/SmallIntMetadataFilter.h"
#include "DSI/Client/VLMetadataFilter.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Turns filter values of catalog functions into filter objects, each holding what its Create
// method passes on. Every Create method follows one path: it dereferences the stored connection,
// picks one concrete filter class and returns the new object in an AutoPtr, so the caller owns it.
// The methods share no state but the connection pointer set here, and they can be called in any
// order and repeatedly.
DSIDefaultMetadataFilterFactory::DSIDefaultMetadataFilterFactory(IConnection* in_connection)
    : m_connection(in_connection)
{
    // The Create methods and GetConnection dereference this pointer without another check, so null
    // has to be stopped here.
    TOLVA_ASSERT(m_connection);
}

// Takes the value as it is: the escape and quote characters are left unnamed because this kind of
// filter uses neither.
AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreateOrdinaryFilter(
    const tolva_wstring& in_filterValue, const tolva_wstring&, const tolva_wstring&, DSIMetadataTableID,
    DSIOutputMetadataColumnTag in_tag, bool in_isWide) const
{
    return AutoPtr<DSIMetadataFilter>(new OAMetadataFilter(*m_connection, in_filterValue, in_tag, in_isWide));
}

// The one kind that passes on the escape character, which lets a pattern hold wildcards meant
// literally; the quote character is ignored.
AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreatePatternValueFilter(
    const tolva_wstring& in_filterValue, const tolva_wstring& in_escapeChar, const tolva_wstring&, DSIMetadataTableID,
    DSIOutputMetadataColumnTag in_tag, bool in_isWide) const
{
    return AutoPtr<DSIMetadataFilter>(
        new PVMetadataFilter(*m_connection, in_filterValue, in_escapeChar, in_tag, in_isWide));
}

// Passes on the quote character instead of the escape character.
AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreateIdentifierFilter(
    const tolva_wstring& in_filterValue, const tolva_wstring&, const tolva_wstring& in_identifierQuoteChar,
    DSIMetadataTableID, DSIOutputMetadataColumnTag in_tag, bool in_isWide) const
{
    return AutoPtr<DSIMetadataFilter>(
        new IDMetadataFilter(*m_connection, in_filterValue, in_identifierQuoteChar, in_tag, in_isWide));
}

// Same arguments as CreateIdentifierFilter; only the filter class differs.
AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreateValueListFilter(
    const tolva_wstring& in_filterValue, const tolva_wstring&, const tolva_wstring& in_identifierQuoteChar,
    DSIMetadataTableID, DSIOutputMetadataColumnTag in_tag, bool in_isWide) const
{
    return AutoPtr<DSIMetadataFilter>(
        new VLMetadataFilter(*m_connection, in_filterValue, in_identifierQuoteChar, in_tag, in_isWide));
}

// Numeric filters take no text, so there is no escape, quote or width argument to pass on.
AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreateSmallIntFilter(DSIMetadataTableID,
                                                                                 DSIOutputMetadataColumnTag in_tag,
                                                                                 tolva_int16 in_filter) const
{
    return AutoPtr<DSIMetadataFilter>(new SmallIntMetadataFilter(*m_connection, in_tag, in_filter));
}

AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreateIntegerSetFilter(
    DSIMetadataTableID, DSIOutputMetadataColumnTag in_tag, const std::vector<int>& in_filter) const
{
    return AutoPtr<DSIMetadataFilter>(new IntegerSetMetadataFilter(*m_connection, in_tag, in_filter));
}

} // namespace DSI
} // namespace Tolva
