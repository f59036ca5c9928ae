// A byte file with a current position.
#include "Support/PlatformAbstraction/IFile.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/SourceToStr.h"
#include "Support/TolvaAbort.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Supplies the default behaviour of the file interface: size checks, forwarding between the
// pointer and span forms, full reads, and a scoped switch of the error mode. The two forms of Read
// call each other by default, as do those of Write, so a derived class must override at least one
// of each pair or the calls recurse without end. A full read turns throwing on for its duration,
// issues one Read and turns a short count into an exception.
IFile::ErrorMode CheckedMode(IFile::ErrorMode in_mode)
{
    if ((IFile::ERROR_RETURN_VALUE != in_mode) && (IFile::ERROR_THROW_EXCEPTION != in_mode))
    {
        TOLVA_ABORT("Invalid error mode %d", static_cast<int>(in_mode));
    }
    return in_mode;
}

// Runs before the cast to tolva_uint64, where -1 would become 18446744073709551615 and pass as a
// huge span.
void CheckNotNegative(tolva_int64 in_size, const char* in_function)
{
    if (in_size < 0)
    {
        const tolva_string value = Impl::SourceToStr(in_size);
        Impl::ThrowNumberCastException(in_function, __LINE__, value.c_str(), Impl::CastTypeName(typeid(tolva_int64)),
                                       Impl::CastTypeName(typeid(tolva_uint64)), __FILE__,
                                       "trying to assign a negative number to an unsigned type.");
    }
}

} // namespace

IFile::ExceptionEnabler::ExceptionEnabler(IFile& in_file) : m_file(in_file), m_origMode(CheckedMode(in_file.GetErrorMode()))
{
    if (ERROR_THROW_EXCEPTION != m_origMode)
    {
        m_file.SetErrorMode(ERROR_THROW_EXCEPTION);
    }
}

// Only a file that began in the return-value mode is switched back, so an inner enabler leaves an
// outer one's throwing mode in place.
IFile::ExceptionEnabler::~ExceptionEnabler()
{
    if (ERROR_THROW_EXCEPTION != CheckedMode(m_origMode))
    {
        m_file.SetErrorMode(ERROR_RETURN_VALUE);
    }
}

IFile::~IFile() {}

// A class that keeps both this and the default SetErrorMode cannot be put under an
// ExceptionEnabler, whose request for throwing SetErrorMode rejects.
IFile::ErrorMode IFile::GetErrorMode() const
{
    return ERROR_RETURN_VALUE;
}

tolva_int64 IFile::Read(void* io_buffer, tolva_int64 in_size)
{
    CheckNotNegative(in_size, "Read");
    return Read(ReadBuff(static_cast<unsigned char*>(io_buffer), static_cast<tolva_uint64>(in_size)));
}

tolva_int64 IFile::Read(ReadBuff in_readBuffer)
{
    return Read(in_readBuffer.data(), static_cast<tolva_int64>(in_readBuffer.size()));
}

void IFile::ReadFully(void* io_buffer, tolva_int64 in_size)
{
    TOLVA_ASSERT(in_size >= 0);
    ReadFully(ReadBuff(static_cast<unsigned char*>(io_buffer), static_cast<tolva_uint64>(in_size)));
}

void IFile::ReadFully(ReadBuff in_readBuffer)
{
    // An empty read returns before the mode is touched, so it succeeds even on a file that cannot
    // switch to throwing.
    if (0 == in_readBuffer.size())
    {
        return;
    }
    ExceptionEnabler throwing(*this);
    // Taken before the read moves the position, for the error below: 100 bytes wanted at 40 with
    // 60 read reports 100, the name, 40 and 60.
    const tolva_int64 start = GetPosition();
    const tolva_int64 bytesRead = Read(in_readBuffer);
    TOLVA_ASSERT(bytesRead >= 0);
    TOLVA_ASSERT(static_cast<tolva_uint64>(bytesRead) <= in_readBuffer.size());
    if (static_cast<tolva_uint64>(bytesRead) < in_readBuffer.size())
    {
        TOLVA_THROW(
            ProductException(tolva_wstring("ReadFullyEOF"),
                             std::vector<tolva_wstring>{tolva_wstring(Impl::SourceToStr(in_readBuffer.size())),
                                                        GetName(), NumberConverter::ConvertInt64ToWString(start),
                                                        NumberConverter::ConvertInt64ToWString(bytesRead)}));
    }
}

void IFile::SetErrorMode(ErrorMode in_errorMode)
{
    if (ERROR_RETURN_VALUE != in_errorMode)
    {
        TOLVA_THROW(InvalidArgumentException(
            SupportError(TL_ERR_INVALID_ARG),
            std::vector<tolva_wstring>{tolva_wstring(__FILE__), NumberConverter::ConvertInt64ToWString(__LINE__)}));
    }
}

tolva_int64 IFile::Write(const void* in_buffer, tolva_int64 in_size)
{
    CheckNotNegative(in_size, "Write");
    return Write(WriteBuff(static_cast<const unsigned char*>(in_buffer), static_cast<tolva_uint64>(in_size)));
}

tolva_int64 IFile::Write(WriteBuff in_writeBuffer)
{
    return Write(in_writeBuffer.data(), static_cast<tolva_int64>(in_writeBuffer.size()));
}
