/* The platform half of the JNI interface for 64-bit Windows, written from
   the public JNI documentation: the entry points are exported from the DLL,
   use the standard calling convention, and the integer types keep their
   Java widths on a platform whose long is 32 bits. */
#ifndef DOCODBC_WINDOWS_JNI_MD_H
#define DOCODBC_WINDOWS_JNI_MD_H

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
