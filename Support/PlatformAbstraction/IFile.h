// A byte file with a current position. Failures either return a sentinel
// (-1 or false) or throw, by the file's error mode.
#pragma once

#include "Support/PlatformAbstraction/FileOpenMode.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"
#include "Support/UnsafeSharedObject.h"

#include <cstdio>

namespace Tolva {
namespace Support {

typedef FILE* tolva_filehandle;

class IFile : public UnsafeSharedObject
{
public:
    enum SeekDirection : int
    {
        DIRECTION_FORWARD = 1,
        DIRECTION_BACKWARD = 2,
        DIRECTION_START = 3,
        DIRECTION_END = 4
    };

    enum ErrorMode : int
    {
        ERROR_RETURN_VALUE = 0,
        ERROR_THROW_EXCEPTION = 1
    };

    // A span of bytes to read into.
    class ReadBuff
    {
    public:
        ReadBuff(unsigned char* in_data, tolva_uint64 in_size) : m_data(in_data), m_size(in_size) {}
        unsigned char* data() const { return m_data; }
        tolva_uint64 size() const { return m_size; }

    private:
        unsigned char* m_data;
        tolva_uint64 m_size;
    };

    // A span of bytes to write.
    class WriteBuff
    {
    public:
        WriteBuff(const unsigned char* in_data, tolva_uint64 in_size) : m_data(in_data), m_size(in_size) {}
        const unsigned char* data() const { return m_data; }
        tolva_uint64 size() const { return m_size; }

    private:
        const unsigned char* m_data;
        tolva_uint64 m_size;
    };

    // Holds the file in the throwing mode for one scope.
    class ExceptionEnabler
    {
    public:
        explicit ExceptionEnabler(IFile& in_file);
        ~ExceptionEnabler();
        ExceptionEnabler(const ExceptionEnabler&) = delete;
        ExceptionEnabler& operator=(const ExceptionEnabler&) = delete;

    private:
        IFile& m_file;
        const ErrorMode m_origMode;
    };

    virtual ~IFile();

    virtual bool IsOpen() = 0;
    virtual void Flush() = 0;
    virtual ErrorMode GetErrorMode() const;
    virtual const tolva_wstring& GetName() const = 0;
    virtual tolva_int64 GetPosition() = 0;
    // A negative size throws the number-cast error.
    virtual tolva_int64 Read(void* io_buffer, tolva_int64 in_size);
    // Throws "ReadFullyEOF" when fewer bytes remain.
    virtual void ReadFully(void* io_buffer, tolva_int64 in_size);
    virtual tolva_int64 Read(ReadBuff in_readBuffer);
    virtual void ReadFully(ReadBuff in_readBuffer);
    virtual bool ReOpen(FileOpenMode in_openmode) = 0;
    virtual tolva_int64 Seek(tolva_int64 in_position, SeekDirection in_direction) = 0;
    // Accepts only ERROR_RETURN_VALUE here.
    virtual void SetErrorMode(ErrorMode in_errorMode);
    virtual tolva_int64 Write(const void* in_buffer, tolva_int64 in_size);
    virtual tolva_int64 Write(WriteBuff in_writeBuffer);
    virtual tolva_int64 Extend(tolva_int64 in_size) = 0;
    virtual void Clear() = 0;
    virtual void Close() = 0;

    bool ShouldThrowOnError() const { return ShouldThrowOnError(GetErrorMode()); }
    static bool ShouldThrowOnError(ErrorMode in_errorMode) { return ERROR_THROW_EXCEPTION == in_errorMode; }

protected:
    IFile() {}
};

} // namespace Support
} // namespace Tolva
