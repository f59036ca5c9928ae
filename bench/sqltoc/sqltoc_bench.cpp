// Nanoseconds per value of SQL-to-C conversions through the converters the
// factory builds, as the fetch path calls them, beside a bare tlconv call on
// the same bytes. Prints ns per value; asserts nothing about speed.
//
//   sqltoc_bench [millions of values] [repetitions]
#include "bench/common/BenchHelpers.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/IWarningListener.h"
#include "tools/tlconv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace TolvaBench;

namespace {

// A listener the factory asks for; nothing is posted to it here.
class SilentListener : public IWarningListener
{
public:
    const tolva_string& GetLocale() const override { return m_locale; }
    void SetLocale(const tolva_string& in_locale) override { m_locale = in_locale; }
    void PostError(DiagState, tolva_int32, const tolva_wstring&, const std::vector<tolva_wstring>&,
                   tolva_signed_native, tolva_int32) override {}
    void PostError(DiagState, tolva_int32, const tolva_wstring&, tolva_signed_native, tolva_int32) override {}
    void PostError(SQLState, tolva_int32, const tolva_wstring&, const std::vector<tolva_wstring>&,
                   tolva_signed_native, tolva_int32) override {}
    void PostError(SQLState, tolva_int32, const tolva_wstring&, tolva_signed_native, tolva_int32) override {}
    void PostError(const ErrorException&) override {}
    void PostPreformattedError(DiagState, tolva_int32, const tolva_wstring&, tolva_signed_native, tolva_int32) override {}
    void PostPreformattedError(SQLState, tolva_int32, const tolva_wstring&, tolva_signed_native, tolva_int32) override {}
    void PostPreformattedWarning(DiagState, tolva_int32, const tolva_wstring&, tolva_signed_native, tolva_int32) override {}
    void PostPreformattedWarning(SQLState, tolva_int32, const tolva_wstring&, tolva_signed_native, tolva_int32) override {}
    void PostWarning(DiagState, tolva_int32, const tolva_wstring&, const std::vector<tolva_wstring>&,
                     tolva_signed_native, tolva_int32) override {}
    void PostWarning(DiagState, tolva_int32, const tolva_wstring&, tolva_signed_native, tolva_int32) override {}
    void PostWarning(SQLState, tolva_int32, const tolva_wstring&, const std::vector<tolva_wstring>&,
                     tolva_signed_native, tolva_int32) override {}
    void PostWarning(SQLState, tolva_int32, const tolva_wstring&, tolva_signed_native, tolva_int32) override {}
    void PostWarning(const ErrorException&, DiagState) override {}
    void PostWarning(const ErrorException&, SQLState) override {}

private:
    // GetLocale returns a reference, so the string has to live as long as the listener. It is the
    // one piece of state here, and the post methods leave it alone.
    tolva_string m_locale;
};

// One set of factories serves all the Time calls. The listener's address is passed to the
// converters, so the Setup must outlive them; Time keeps its converter local for that reason.
struct Setup
{
    SqlTypeMetadataFactory m_sqlFactory{nullptr};
    SqlCTypeMetadataFactory m_cFactory;
    SqlDataFactory m_dataFactory;
    SqlConverterFactory m_factory;
    SilentListener m_listener;
};

// Expects the seconds for the whole run of in_values, not for one value: 0.05 s for 10,000,000
// values prints 5.00 ns.
void Report(const char* in_what, size_t in_values, double in_seconds)
{
    printf("  %-52s %8.2f ns/value\n", in_what, in_seconds * 1e9 / static_cast<double>(in_values));
}

// Converts in_value (in_length bytes) of SQL type in_sqlType into a buffer of
// C type in_cType, in_values times.
double Time(Setup& io_setup, tolva_int16 in_sqlType, EncodingType in_sqlEncoding, const void* in_value,
            tolva_uint32 in_length, tolva_int16 in_cType, EncodingType in_cEncoding, size_t in_values,
            int in_repetitions)
{
    // ENC_INVALID serves as "leave the encoding alone" for both sides. The numeric cases pass it,
    // while the VARCHAR cases name an encoding for source and target.
    std::unique_ptr<SqlTypeMetadata> sqlMeta(io_setup.m_sqlFactory.CreateNewSqlTypeMetadata(in_sqlType));
    if (ENC_INVALID != in_sqlEncoding)
    {
        sqlMeta->SetEncoding(in_sqlEncoding);
    }
    AutoPtr<SqlCTypeMetadata> cMeta = io_setup.m_cFactory.CreateNewSqlCTypeMetadata(in_cType);
    if (ENC_INVALID != in_cEncoding)
    {
        cMeta->SetEncoding(in_cEncoding);
    }
    // This has to agree with the size of buffer below, because it is the room the target is told
    // it has. Change the two together.
    cMeta->SetOctetLength(256);
    AutoPtr<SqlData> value = io_setup.m_dataFactory.CreateNewSqlData(*sqlMeta);
    // The length is set before the buffer is requested and filled. in_length must therefore be the
    // true number of bytes at in_value: 4 for the integer, 8 for the double, 24 for the text.
    value->SetLength(in_length);
    memcpy(value->GetBuffer(), in_value, in_length);
    unsigned char buffer[256];
    // The target writes into the local array, which stays alive until the timing is over.
    SqlCData target(io_setup.m_cFactory, *cMeta);
    target.SetBuffer(buffer);
    // The converter is chosen once, outside the timed loop. The result therefore covers the calls
    // to Convert and not the factory's lookup.
    AutoPtr<ISqlToCConverter> converter =
        io_setup.m_factory.CreateNewSqlToCConverter(*value, target, &io_setup.m_listener);
    size_t problems = 0;
    const double seconds = Best(in_repetitions, [&] {
        for (size_t i = 0; i < in_values; ++i)
        {
            // A null result means the value converted without remark. Otherwise the object belongs
            // to the caller and is deleted here, so that a run with many problems does not pile
            // them up.
            ConversionResult* result = converter->Convert(*value, target);
            if (nullptr != result)
            {
                ++problems;
                delete result;
            }
        }
    });
    // Checked after the clock has stopped, to keep the loop short. The count covers the
    // repetitions together. Any problem ends the program, since the time would then include
    // building results instead of plain conversions.
    if (0 != problems)
    {
        fprintf(stderr, "%zu conversions reported a problem\n", problems);
        exit(1);
    }
    return seconds;
}

// The baseline for the VARCHAR to wide character case: the same bytes go straight to the
// conversion routine, with no metadata, data wrapper or converter around it. in_text must be
// UTF-8.
double TimeTlconv(const char* in_text, size_t in_length, size_t in_values, int in_repetitions)
{
    unsigned char buffer[256];
    // Storing to a volatile makes each conversion's output length observable, so the compiler
    // cannot drop the loop's result.
    volatile size_t written = 0;
    return Best(in_repetitions, [&] {
        for (size_t i = 0; i < in_values; ++i)
        {
            // Both descriptors are built anew on each pass because the call takes them by address
            // and updates their positions. The source starts out full, with in_length bytes ready,
            // and the target starts out empty. The cast is there because the structure has a
            // non-const pointer.
            BUF source = {reinterpret_cast<unsigned char*>(const_cast<char*>(in_text)), in_length, BUF_MAPPED, 0,
                          in_length};
            // Two bytes of the array are held back, which leaves 254. The 24 ASCII characters need
            // 48 bytes in UTF-16, so the output fits easily.
            BUF target = {buffer, sizeof(buffer) - 2, BUF_MAPPED, 0, 0};
            tlconv_proc_icu69_final<UTF8, UTF16LE>(&source, &target);
            written = target.put;
        }
    });
    (void)written;
}

// Assigns to one string object over and over, so its construction and destruction stay outside the
// measurement. The length goes to a volatile to keep the work observable.
double TimeWideString(const char* in_text, size_t in_length, size_t in_values, int in_repetitions)
{
    tolva_wstring text;
    volatile tolva_int32 units = 0;
    return Best(in_repetitions, [&] {
        for (size_t i = 0; i < in_values; ++i)
        {
            text.Assign(in_text, static_cast<tolva_int32>(in_length), ENC_UTF8);
            units = text.GetLength();
        }
    });
}

} // namespace

// The first argument counts millions: the default 10 gives 10,000,000 values for each repetition
// of each line, so small numbers already make long runs.
int main(int argc, char** argv)
{
    const size_t millions = (argc > 1) ? static_cast<size_t>(atoi(argv[1])) : 10;
    const int repetitions = (argc > 2) ? atoi(argv[2]) : 3;
    const size_t values = millions * 1000000;
    // The type utilities are installed before the platform is initialised, and Setup builds its
    // factories after both. Keep this order when adding another singleton.
    SingletonWrapperT<SqlDataTypeUtilities>::SetInstance(new SqlDataTypeUtilities());
    SingletonWrapperT<SqlCDataTypeUtilities>::SetInstance(new SqlCDataTypeUtilities());
    Platform::InitializePlatform(false, Platform::ODBC);
    Setup setup;
    printf("%zu million values, best of %d\n", millions, repetitions);

    const tolva_int32 integer = 123456789;
    const double number = 1234.5678;
    // The array has 25 bytes with its terminator, and textLength leaves that one out. If the text
    // changes, textLength and the 24 in the printed labels must follow.
    const char text[] = "The quick brown fox 0123";
    const tolva_uint32 textLength = 24;
    // Source and target have the same representation, so this line shows mostly the cost of the
    // converter call itself. The next one adds the formatting of nine digits.
    Report("INTEGER -> SQL_C_SLONG",
           values, Time(setup, SQL_INTEGER, ENC_INVALID, &integer, 4, SQL_C_SLONG, ENC_INVALID, values, repetitions));
    Report("INTEGER -> SQL_C_CHAR",
           values, Time(setup, SQL_INTEGER, ENC_INVALID, &integer, 4, SQL_C_CHAR, ENC_INVALID, values, repetitions));
    Report("DOUBLE -> SQL_C_DOUBLE",
           values, Time(setup, SQL_DOUBLE, ENC_INVALID, &number, 8, SQL_C_DOUBLE, ENC_INVALID, values, repetitions));
    Report("DOUBLE -> SQL_C_CHAR",
           values, Time(setup, SQL_DOUBLE, ENC_INVALID, &number, 8, SQL_C_CHAR, ENC_INVALID, values, repetitions));
    // Both sides are UTF-8, so no change of encoding is needed. Set against the next line, which
    // turns 24 bytes into 48, it shows what the change to UTF-16 costs.
    Report("VARCHAR(24 ASCII, UTF-8) -> SQL_C_CHAR (UTF-8)",
           values, Time(setup, SQL_VARCHAR, ENC_UTF8, text, textLength, SQL_C_CHAR, ENC_UTF8, values, repetitions));
    Report("VARCHAR(24 ASCII, UTF-8) -> SQL_C_WCHAR (UTF-16LE)",
           values, Time(setup, SQL_VARCHAR, ENC_UTF8, text, textLength, SQL_C_WCHAR, ENC_UTF16_LE, values, repetitions));
    // The gap between this figure and the SQL_C_WCHAR line above is the cost of the layers around
    // the conversion.
    Report("bare tlconv UTF-8 -> UTF-16LE, same 24 bytes", values, TimeTlconv(text, textLength, values, repetitions));
    Report("tolva_wstring from the same 24 bytes", values, TimeWideString(text, textLength, values, repetitions));
    Platform::UninitializePlatform();
    return 0;
}
