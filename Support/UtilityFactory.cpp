// The factory through which the data store interface obtains the SQL type services.
#include "Support/UtilityFactory.h"

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

using namespace Tolva;
using namespace Tolva::Support;

// Supplies the default SQL type services, building a new object on each call and handing it over
// in an AutoPtr. Nothing is cached, and the associated connection is not consulted, so two calls
// give two independent objects.
UtilityFactory::~UtilityFactory() {}

AutoPtr<SqlConverterFactory> UtilityFactory::CreateSqlConverterFactory()
{
    // The header merely forward-declares the service classes; creating them here, where their full
    // definitions are included, keeps those headers away from its users.
    return AutoPtr<SqlConverterFactory>(new SqlConverterFactory());
}

AutoPtr<SqlDataFactory> UtilityFactory::CreateSqlDataFactory()
{
    return AutoPtr<SqlDataFactory>(new SqlDataFactory());
}

AutoPtr<SqlDataTypeUtilities> UtilityFactory::CreateSqlDataTypeUtilities()
{
    return AutoPtr<SqlDataTypeUtilities>(new SqlDataTypeUtilities());
}

AutoPtr<SqlTypeMetadataFactory> UtilityFactory::CreateSqlTypeMetadataFactory()
{
    // The encodings are read at the time of the call, so a later change affects new factories but
    // not this call's arguments. The virtual call reaches a derived class's two-encoding override.
    return CreateSqlTypeMetadataFactory(tolva_wstring::GetDatabaseCharEncoding(),
                                        tolva_wstring::GetDatabaseWCharEncoding());
}

AutoPtr<SqlTypeMetadataFactory> UtilityFactory::CreateSqlTypeMetadataFactory(EncodingType in_defaultCharEncoding,
                                                                             EncodingType in_defaultWideCharEncoding)
{
    // Char encoding first, wide char second; both have the same type, so swapped arguments would
    // compile.
    return AutoPtr<SqlTypeMetadataFactory>(new SqlTypeMetadataFactory(in_defaultCharEncoding, in_defaultWideCharEncoding));
}

AutoPtr<SqlCDataTypeUtilities> UtilityFactory::CreateSqlCDataTypeUtilities()
{
    return AutoPtr<SqlCDataTypeUtilities>(new SqlCDataTypeUtilities());
}

AutoPtr<SqlCTypeMetadataFactory> UtilityFactory::CreateSqlCTypeMetadataFactory()
{
    return AutoPtr<SqlCTypeMetadataFactory>(new SqlCTypeMetadataFactory());
}
