// An ODBC translation library, loaded from a path: its two entry points, called with their arguments unchanged.
#include "Support/PlatformAbstraction/SqlTranslation.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/SharedLibrary.h"

#include <new>

using namespace Tolva;
using namespace Tolva::Support;

// Loads an ODBC translation library and forwards calls to its two conversion functions. The
// constructor opens the library and then looks both symbols up through it; a missing one throws,
// so a finished object has both pointers. MakeNewSqlTranslationFromPath wraps this construction
// and reports its failures under one diagnostic. The two conversion methods then call through the
// stored pointers, which stay usable because the object keeps the library open.
SqlTranslation::SqlTranslation(const tolva_wstring& in_path)
    : m_library(new SharedLibrary(in_path, nullptr)),
      m_fctDRToDS(reinterpret_cast<TranslateFunction>(m_library->GetSymbol("SQLDriverToDataSource", true))),
      m_fctDSToDR(reinterpret_cast<TranslateFunction>(m_library->GetSymbol("SQLDataSourceToDriver", true)))
{
}

SqlTranslation::~SqlTranslation()
{
}

AutoPtr<SqlTranslation> SqlTranslation::MakeNewSqlTranslationFromPath(const tolva_wstring& in_path)
{
    try
    {
        return AutoPtr<SqlTranslation>(new SqlTranslation(in_path));
    }
    catch (const std::bad_alloc&)
    {
        // Has to stand ahead of the catch-all below, which would otherwise report exhausted memory
        // as a library that cannot be loaded.
        throw;
    }
    catch (const ErrorException& e)
    {
        // The caught error's own diagnostic goes into the new exception, so the reason for the
        // failure is kept.
        TOLVA_THROW(ErrorException(DIAG_CANT_LOAD_TRANS_DLL, e.GetLocalizableDiagnostic()));
    }
    catch (...)
    {
        // There is no typed object to ask here, so the diagnostic is taken from the exception
        // being handled.
        TOLVA_THROW(ErrorException(DIAG_CANT_LOAD_TRANS_DLL, ErrorException::GetCurrentExceptionLocalizableDiagnostic(0)));
    }
}

int SqlTranslation::SqlDriverToDataSource(tolva_uint32 in_option, tolva_int16 in_sqlType, void* in_valueIn,
                                          tolva_int32 in_valueInLength, void* out_valueOut,
                                          tolva_int32 in_valueOutMax, tolva_int32* out_valueOutLength,
                                          unsigned char* out_errorMessage, tolva_int16 in_errorMessageMax,
                                          tolva_int16* out_errorMessageLength) const
{
    // The library's return value is handed back uninterpreted, and nothing here checks lengths or
    // buffers.
    return m_fctDRToDS(in_option, in_sqlType, in_valueIn, in_valueInLength, out_valueOut, in_valueOutMax,
                       out_valueOutLength, out_errorMessage, in_errorMessageMax, out_errorMessageLength);
}

int SqlTranslation::SqlDataSourceToDriver(tolva_uint32 in_option, tolva_int16 in_sqlType, void* in_valueIn,
                                          tolva_int32 in_valueInLength, void* out_valueOut,
                                          tolva_int32 in_valueOutMax, tolva_int32* out_valueOutLength,
                                          unsigned char* out_errorMessage, tolva_int16 in_errorMessageMax,
                                          tolva_int16* out_errorMessageLength) const
{
    return m_fctDSToDR(in_option, in_sqlType, in_valueIn, in_valueInLength, out_valueOut, in_valueOutMax,
                       out_valueOutLength, out_errorMessage, in_errorMessageMax, out_errorMessageLength);
}
