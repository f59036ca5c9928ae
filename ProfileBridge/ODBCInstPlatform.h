// What the installer proxy needs of its platform: the driver manager's
// functions it calls, library closing and the readable-file test.
#pragma once

#include <string>

#if defined(_WIN32)
#define PROXY_API __stdcall
#else
#define PROXY_API
#endif

namespace Tolva {
namespace ProfileBridge {

typedef short(PROXY_API* SQLAllocEnvFunc)(void** out_env);
typedef short(PROXY_API* SQLFreeEnvFunc)(void* in_env);
typedef short(PROXY_API* SQLDataSourcesFunc)(void* in_env, unsigned short in_direction, unsigned char* out_name,
                                              short in_nameLength, short* out_nameLength,
                                              unsigned char* out_description, short in_descriptionLength,
                                              short* out_descriptionLength);
typedef short(PROXY_API* SQLDriversFunc)(void* in_env, unsigned short in_direction, unsigned char* out_description,
                                          short in_descriptionLength, short* out_descriptionLength,
                                          unsigned char* out_attributes, short in_attributesLength,
                                          short* out_attributesLength);

// The driver manager's functions, looked up in the loaded library.
struct ProxyDriverManager
{
    SQLAllocEnvFunc m_allocEnv;
    SQLFreeEnvFunc m_freeEnv;
    SQLDataSourcesFunc m_dataSources;
    SQLDriversFunc m_drivers;
};

const int PROXY_NAME_SIZE = 1024;
const int PROXY_BUFFER_SIZE = 32767;

// A regular file that opens for reading (others may hold it open); the path
// is narrow text in the application char encoding.
bool ProxyOpensForReading(const std::string& in_path);

void ProxyCloseLibrary(void* in_library);

} // namespace ProfileBridge
} // namespace Tolva
