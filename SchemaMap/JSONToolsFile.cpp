// Whole-file reads and writes of schema-map texts.
#include "SchemaMap/JSONTools.h"

#include "SchemaMap/SMErrors.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/TextFile.h"

namespace Tolva {
namespace SchemaMap {

std::string JSONTools::ReadFileToString(const std::string& in_path)
{
    const Support::tolva_wstring path(in_path);
    try
    {
        Support::TextFile file(path, Support::OPENMODE_READONLY, nullptr, true, false);
        const tolva_size_t size = file.GetSize();
        if (size <= 1)
        {
            SMErrors::ThrowWithParams("EmptyFile", {path});
        }
        std::string text(size, '\0');
        // A read error throws instead of passing for the end of the file.
        Support::IFile::ExceptionEnabler throwing(file);
        size_t read = 0;
        while (read < size)
        {
            const tolva_int64 count =
                file.Read(Support::IFile::ReadBuff(reinterpret_cast<unsigned char*>(&text[read]), size - read));
            if (count <= 0)
            {
                break;
            }
            read += static_cast<size_t>(count);
        }
        // A file that shrank since its size was taken gives what it still holds.
        text.resize(read);
        file.Close();
        return text;
    }
    catch (const Support::ErrorException& e)
    {
        if (SMErrors::COMPONENT_ID == e.GetComponentId())
        {
            TOLVA_RETHROW;
        }
    }
    SMErrors::ThrowWithParams("FileNotFound", {path});
}

void JSONTools::WriteStringToFile(const std::string& in_path, const std::string& in_text)
{
    Support::TextFile file(Support::tolva_wstring(in_path), Support::OPENMODE_READWRITE_NEW, nullptr, true, false);
    file.WriteString(in_text);
    // Closing drops a failed flush of the buffered bytes; flushing first reports it.
    file.Flush();
    file.Close();
}

} // namespace SchemaMap
} // namespace Tolva
