// An ODBC translation library, loaded from a path: its two entry points,
// called with their arguments unchanged.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedLibrary.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <memory>

namespace Tolva {
namespace Support {

// Keeps a loaded translation library together with the addresses of its two conversion functions.
// MakeNewSqlTranslationFromPath builds the object with failures turned into one diagnostic, while
// the public constructor lets the original exceptions through. After that the conversion methods
// only pass calls on, and destroying the object closes the library.
class SqlTranslation
{
public:
    // One signature serves both directions. It has to match the exported functions exactly, since
    // GetSymbol returns an untyped address and the compiler cannot check the cast.
    typedef int(TOLVA_ODBC_ENTRY* TranslateFunction)(tolva_uint32 in_option, tolva_int16 in_sqlType, void* in_valueIn,
                                                     tolva_int32 in_valueInLength, void* out_valueOut,
                                                     tolva_int32 in_valueOutMax, tolva_int32* out_valueOutLength,
                                                     unsigned char* out_errorMessage, tolva_int16 in_errorMessageMax,
                                                     tolva_int16* out_errorMessageLength);

    // Throws when the library lacks either function.
    explicit SqlTranslation(const tolva_wstring& in_path);
    ~SqlTranslation();

    // Any failure but std::bad_alloc becomes DIAG_CANT_LOAD_TRANS_DLL.
    static AutoPtr<SqlTranslation> MakeNewSqlTranslationFromPath(const tolva_wstring& in_path);

    int SqlDriverToDataSource(tolva_uint32 in_option, tolva_int16 in_sqlType, void* in_valueIn,
                              tolva_int32 in_valueInLength, void* out_valueOut, tolva_int32 in_valueOutMax,
                              tolva_int32* out_valueOutLength, unsigned char* out_errorMessage,
                              tolva_int16 in_errorMessageMax, tolva_int16* out_errorMessageLength) const;
    int SqlDataSourceToDriver(tolva_uint32 in_option, tolva_int16 in_sqlType, void* in_valueIn,
                              tolva_int32 in_valueInLength, void* out_valueOut, tolva_int32 in_valueOutMax,
                              tolva_int32* out_valueOutLength, unsigned char* out_errorMessage,
                              tolva_int16 in_errorMessageMax, tolva_int16* out_errorMessageLength) const;

    // The library has a single owner, and a second object sharing the pointers could outlive it.
    SqlTranslation(const SqlTranslation&) = delete;
    SqlTranslation& operator=(const SqlTranslation&) = delete;

private:
    // Declared ahead of the pointers because members are initialised in this order and both
    // lookups go through it.
    const std::unique_ptr<SharedLibrary> m_library;
    // Neither pointer is null once the constructor has finished; both are valid only while
    // m_library lives.
    TranslateFunction m_fctDRToDS;
    TranslateFunction m_fctDSToDR;
};

} // namespace Support
} // namespace Tolva
