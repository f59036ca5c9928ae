/* A stand-in for a driver manager library: it exports the symbols by which
 * one manager is recognised, chosen at build time. */
#if defined(FAKE_IODBC)
const char* iodbc_version = "3.52.15";
#elif defined(FAKE_UNIXODBC_NEW)
int uodbc_get_stats(void) { return 0; }
int ODBCGetTryWaitValue(void) { return 0; }
#elif defined(FAKE_UNIXODBC_OLD)
int uodbc_get_stats(void) { return 0; }
#elif defined(FAKE_DDDM)
const char* getFileVersionString(void) { return "08.02.0001"; }
#elif defined(FAKE_NONE)
int unrelated_symbol(void) { return 0; }
#endif
