/* A shared library of the run-time's architecture for the loader's tests: routines that units declare
   STDCALL from "Twice.dll". */
#if defined(__i386__)
#define KPLC_STDCALL __attribute__((stdcall))
#else
#define KPLC_STDCALL
#endif

int KPLC_STDCALL Twice(int value) { return 2 * value; }
