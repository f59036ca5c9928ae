/* A stand-in driver for the bridge's loading tests: it exports the table
   filler and imports a DLL found only in its own folder. */
__declspec(dllimport) int probe_dependency_value(void);

static int g_value;

__declspec(dllexport) void LCPopulateAPI(void* io_api)
{
    (void)io_api;
    g_value = probe_dependency_value();
}
